/*
 * Sorts media commands by their first word, lower-cased by Verb and compared whole, so "stopped"
 * is no stop.
 */
#include "backends/shared/media_stops.h"

#include <cctype>

namespace mediastop {

namespace {
// The first word of a command, in lower case.
std::string Verb(const std::string& command) {
  std::size_t begin = 0;
  while (begin < command.size() && (command[begin] == ' ' || command[begin] == '\t')) ++begin;
  // For an empty or blank command both indexes reach the end, and the empty verb matches nothing.
  std::size_t end = begin;
  while (end < command.size() && command[end] != ' ' && command[end] != '\t') ++end;
  std::string verb = command.substr(begin, end - begin);
  // Without the unsigned cast, a negative char would be undefined in tolower.
  for (char& c : verb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return verb;
}
}  // namespace

bool IsStopCommand(const std::string& command) {
  const std::string verb = Verb(command);
  return verb == "stop" || verb == "close";
}

bool IsOpenCommand(const std::string& command) { return Verb(command) == "open"; }

}  // namespace mediastop
