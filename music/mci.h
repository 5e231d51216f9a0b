// The media command layer: sends command strings to the media devices and turns their replies
// and error numbers into texts.
#pragma once
#include <cstdint>
#include <string>

namespace brisalo {

inline constexpr std::uint32_t kReplyBufferLength = 512;
inline constexpr std::uint32_t kErrorTextBufferLength = 256;

inline constexpr const char* kNoCommandText = "コマンド文字列が指定されていません";
inline constexpr const char* kNoErrorText = "Error (文字列が取れません)";

// The layer with its buffers, which every command shares; calls must not overlap.
class MediaCommands {
 public:
  // Sends one command; result receives the reply, or the error's description. -1 for an empty
  // command, which is not sent.
  std::int32_t SendMci(const std::string& command, std::string& result);

  // The reply of a status command, or "Error:" followed by the error number.
  std::string MciQuery(const std::string& command);

  // Sends "play device [from from] [to to]" and returns its code; the reply stays in MciResult.
  std::int32_t MciPlay(const std::string& device, const std::string& from, const std::string& to);

  // The plain send: no reply buffer.
  std::int32_t SendMciPlain(const std::string& command);

  // A reply is the text before the first NUL; whatever follows is left over from earlier commands.
  char ReplyBuffer[kReplyBufferLength] = {};
  char ErrorTextBuffer[kErrorTextBufferLength] = {};
  // The reply or error text of the last command sent by MciQuery or MciPlay.
  std::string MciResult;
};

// The text before the first NUL of a buffer that the platform filled.
std::string BufferText(const char* buffer, std::size_t length);

}  // namespace brisalo
