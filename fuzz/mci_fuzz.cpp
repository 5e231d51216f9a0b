// The media command strings: any sequence of commands against a CD of three tracks and any
// number of open files. Every command must come back with 0 or a described error number, and
// a reply must end within the capacity.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "backends/linux/media/mci_engine.h"

namespace {

class SilentCd final : public mcieng::CdOutput {
 public:
  bool Start(std::int32_t from, std::int32_t to) override {
    if (from < 0 || to > 2250 || from >= to) std::abort();
    at_ = from;
    end_ = to;
    return true;
  }
  void Stop() override {}
  std::optional<std::int32_t> Position() override {
    at_ += 100;  // time passes between two queries
    if (at_ >= end_) return std::nullopt;
    return at_;
  }

 private:
  std::int32_t at_ = 0, end_ = 0;
};

class SilentFile final : public mcieng::FileStream {
 public:
  bool Play() override { return true; }
  bool Pause() override { return true; }
  bool Seek(std::int64_t ms) override { return ms >= 0; }
  bool Ended() override { return ++queries_ % 3 == 0; }
  std::int64_t PositionMs() override { return 0; }
  std::int64_t LengthMs() override { return 1000; }

 private:
  int queries_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mcieng::Engine engine{mcieng::Opener{
      [](std::unique_ptr<mcieng::Device>& d) {
        d = std::make_unique<mcieng::CdDevice>(mcieng::CdToc{1, {0, 750, 1500}, 2250}, std::make_unique<SilentCd>());
        return 0;
      },
      [](const std::string& path, std::unique_ptr<mcieng::Device>& d) {
        if (path.find('"') != std::string::npos) std::abort();  // no quote ever reaches a file name
        d = std::make_unique<mcieng::FileDevice>(std::make_unique<SilentFile>());
        return 0;
      }}};
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string command = text.substr(start, end - start);
    char reply[40];
    std::memset(reply, 'x', sizeof reply);
    const std::uint32_t capacity = command.size() % 41;  // 0 to 40
    const std::int32_t code = engine.Send(command, capacity ? reply : nullptr, capacity);
    if (code != 0 && !mcieng::ErrorDescription(code)) std::abort();
    if (capacity && !std::memchr(reply, '\0', capacity)) std::abort();
    if (capacity && code != 0 && reply[0] != '\0') std::abort();
    start = end + 1;
  }
  return 0;
}
