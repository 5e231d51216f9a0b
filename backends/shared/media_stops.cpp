/*
 * Cuts out the first blank-delimited word and compares it whole, so "stopped" does not match.
 */
#include "backends/shared/media_stops.h"

#include <cctype>

namespace mediastop {

bool IsStopCommand(const std::string& command) {
  std::size_t begin = 0;
  while (begin < command.size() && (command[begin] == ' ' || command[begin] == '\t')) ++begin;
  // An empty or blank command leaves an empty verb, which matches neither.
  std::size_t end = begin;
  while (end < command.size() && command[end] != ' ' && command[end] != '\t') ++end;
  std::string verb = command.substr(begin, end - begin);
  for (char& c : verb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return verb == "stop" || verb == "close";
}

}  // namespace mediastop
