/*
 * Splits a media command into blank-separated words, a quoted one kept whole, and picks the word
 * that names the device.
 */
#include "backends/shared/media_device.h"

#include <cctype>
#include <vector>

namespace mediastop {

namespace {

std::vector<std::string> Words(const std::string& command) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < command.size()) {
    if (command[at] == ' ' || command[at] == '\t') {
      ++at;
      continue;
    }
    std::size_t end;
    if (command[at] == '"') {
      end = command.find('"', at + 1);
      // An unclosed quote takes the rest of the command; `at` then lands past the end and the loop
      // stops.
      if (end == std::string::npos) end = command.size();
      words.push_back(command.substr(at + 1, end - at - 1));
      at = end + 1;
      continue;
    }
    end = at;
    while (end < command.size() && command[end] != ' ' && command[end] != '\t') ++end;
    words.push_back(command.substr(at, end - at));
    at = end;
  }
  return words;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string CommandDevice(const std::string& command) {
  const std::vector<std::string> words = Words(command);
  if (words.size() < 2) return "";
  // The search starts after the opened file's name, which may itself be "alias"; an "alias" with
  // nothing after it falls through to that name.
  if (Lower(words[0]) == "open")
    for (std::size_t i = 2; i + 1 < words.size(); ++i)
      if (Lower(words[i]) == "alias") return Lower(words[i + 1]);
  return Lower(words[1]);
}

}  // namespace mediastop
