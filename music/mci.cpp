/*
 * Sends media command strings to the platform and turns the replies or error texts into strings;
 * MciQuery and MciPlay go through SendMci and overwrite the shared MciResult, which SendMciPlain
 * leaves alone.
 */
#include "music/mci.h"

#include <cstring>

#include "platform/media.h"

namespace brisalo {

// Ends at the first NUL, or at length when there is none, so the buffer need not be terminated.
std::string BufferText(const char* buffer, std::size_t length) {
  const void* nul = std::memchr(buffer, '\0', length);
  return std::string(buffer, nul ? static_cast<const char*>(nul) - buffer : length);
}

std::int32_t MediaCommands::SendMci(const std::string& command, std::string& result) {
  if (command.empty()) {
    result = kNoCommandText;
    return -1;
  }
  const std::int32_t code = plat::MciSendString(command, ReplyBuffer, kReplyBufferLength);
  if (code != 0) {
    if (plat::MciGetErrorString(code, ErrorTextBuffer, kErrorTextBufferLength))
      result = BufferText(ErrorTextBuffer, kErrorTextBufferLength);
    else
      result = kNoErrorText;
    return code;
  }
  result = BufferText(ReplyBuffer, kReplyBufferLength);
  return 0;
}

std::string MediaCommands::MciQuery(const std::string& command) {
  const std::int32_t code = SendMci(command, MciResult);
  // Code 263 gives "Error:263"; its description stays in MciResult.
  if (code != 0) return "Error:" + std::to_string(code);
  return MciResult;
}

// An empty bound is left out: "cd", "2" and "" send "play cd from 2".
std::int32_t MediaCommands::MciPlay(const std::string& device, const std::string& from, const std::string& to) {
  std::string command = "play " + device;
  if (!from.empty()) command += " from " + from;
  if (!to.empty()) command += " to " + to;
  return SendMci(command, MciResult);
}

std::int32_t MediaCommands::SendMciPlain(const std::string& command) { return plat::MciSendString(command, nullptr, 0); }

}  // namespace brisalo
