/*
 * Answers the media calls of the platform layer from the scripted state behind M(), logging most
 * of them in the shared log. The variants ending in Then get their answer from the direct call,
 * then either hand it to the callback at once or, with hold_answers set, queue it until
 * AnswerHeldCommands runs.
 */
#include "tests/fake/fake_media.h"

#include <cstring>

#include "platform/media.h"
#include "tests/fake/fake_platform.h"

namespace fake {

namespace {
// The text is present but empty, so a reply buffer still receives its NUL.
MciReply NoDevice(const std::string&) { return {263, std::string()}; }
}  // namespace

Media& M() {
  static Media media{NoDevice, {}, {{263, "The specified device is not open or is not recognized by MCI."}}, 1};
  return media;
}

void ResetMedia() {
  M() = Media();
  M().mci = NoDevice;
  M().error_texts = {{263, "The specified device is not open or is not recognized by MCI."}};
}

// The queue is moved out first because a callback may send another command and append to it during
// the loop; such an answer waits for the next call.
void AnswerHeldCommands() {
  auto held = std::move(M().held);
  M().held.clear();
  for (auto& [code, done] : held) done(code);
}

}  // namespace fake

namespace plat {

std::int32_t MciSendString(const std::string& command, char* reply, std::uint32_t capacity) {
  fake::S().log.push_back("mci " + command);
  fake::M().capacities.push_back(capacity);
  const fake::MciReply r = fake::M().mci(command);
  if (reply && capacity > 0 && r.text) {
    // Like the real interface: the text and its NUL within the capacity, the rest untouched.
    const std::size_t n = std::min<std::size_t>(r.text->size(), capacity - 1);
    std::memcpy(reply, r.text->data(), n);
    reply[n] = '\0';
  }
  return r.code;
}

// The command runs and is logged right away; only the delivery of its code can be held back.
void MciSendStringThen(const std::string& command, std::function<void(std::int32_t code)> done) {
  const std::int32_t code = MciSendString(command, nullptr, 0);
  if (fake::M().hold_answers)
    fake::M().held.emplace_back(code, std::move(done));
  else
    done(code);
}

// Returns the size of the whole file, not of the part: offset 8 and count 4 in a 10-byte file give
// 2 bytes and return 10. An offset past the end gives no bytes but still the size.
std::optional<std::uint64_t> ReadFilePart(const std::string& path, std::uint64_t offset, std::size_t count,
                                          std::string& bytes) {
  bytes.clear();
  const auto it = fake::M().files.find(path);
  if (it == fake::M().files.end()) return std::nullopt;
  if (offset < it->second.size()) bytes = it->second.substr(static_cast<std::size_t>(offset), count);
  return it->second.size();
}

bool MciGetErrorString(std::int32_t code, char* buffer, std::uint32_t capacity) {
  fake::S().log.push_back("MciGetErrorString " + std::to_string(code) + " " + std::to_string(capacity));
  const auto it = fake::M().error_texts.find(code);
  // A zero capacity must be refused before the subtraction below, which would wrap around as
  // unsigned.
  if (it == fake::M().error_texts.end() || capacity == 0) return false;
  const std::size_t n = std::min<std::size_t>(it->second.size(), capacity - 1);
  std::memcpy(buffer, it->second.data(), n);
  buffer[n] = '\0';
  return true;
}

std::uint32_t WaveOutGetNumDevs() {
  fake::S().log.push_back("waveOutGetNumDevs");
  return fake::M().wave_devices;
}

void WaveOutGetNumDevsThen(std::function<void(std::uint32_t count)> done) {
  const std::uint32_t count = WaveOutGetNumDevs();
  if (!fake::M().hold_answers) return done(count);
  // The count travels as a signed code to share one queue with the MCI answers, keeping their
  // order, and is cast back on delivery.
  fake::M().held.emplace_back(static_cast<std::int32_t>(count),
                              [done = std::move(done)](std::int32_t n) { done(static_cast<std::uint32_t>(n)); });
}

bool PlaySoundFile(const std::optional<std::string>& name, std::uint32_t flags) {
  fake::S().log.push_back("PlaySoundFile " + (name ? *name : std::string("(none)")) + " " + std::to_string(flags));
  return true;
}

}  // namespace plat
