// A scripted stand-in for the media services: every command string is logged as "mci " plus
// the command, and answered by the script.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fake {

struct MciReply {
  std::int32_t code = 0;
  // The text written into the reply buffer; none leaves the buffer as it was.
  std::optional<std::string> text = std::string();
};

struct Media {
  // Answers each command; the default has no device at all.
  std::function<MciReply(const std::string& command)> mci;
  std::vector<std::uint32_t> capacities;  // the capacity passed with each command, in order
  std::map<std::int32_t, std::string> error_texts;
  std::uint32_t wave_devices = 1;
  // The files ReadFilePart finds, by path.
  std::map<std::string, std::string> files;
  // True keeps the answers of MciSendStringThen and WaveOutGetNumDevsThen back until
  // AnswerHeldCommands; they are sent (logged and scripted) at once either way.
  bool hold_answers = false;
  std::vector<std::pair<std::int32_t, std::function<void(std::int32_t)>>> held;
};

Media& M();
void ResetMedia();
// Delivers the held answers, in order.
void AnswerHeldCommands();

}  // namespace fake
