#include "tests/fake/fake_media.h"

#include <cstring>

#include "platform/media.h"
#include "tests/fake/fake_platform.h"

namespace fake {

namespace {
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

bool MciGetErrorString(std::int32_t code, char* buffer, std::uint32_t capacity) {
  fake::S().log.push_back("MciGetErrorString " + std::to_string(code) + " " + std::to_string(capacity));
  const auto it = fake::M().error_texts.find(code);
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

bool PlaySoundFile(const std::optional<std::string>& name, std::uint32_t flags) {
  fake::S().log.push_back("PlaySoundFile " + (name ? *name : std::string("(none)")) + " " + std::to_string(flags));
  return true;
}

}  // namespace plat
