// A media control interface for systems that have none: takes the command strings that the
// Windows multimedia library takes, answers them the same way and numbers its errors as it does.
// The parsing, the device table and the CD and file devices' logic live here; the sound itself
// comes from the outputs a backend plugs in.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mcieng {

// Error numbers of the media control interface.
enum : std::int32_t {
  kInvalidDeviceId = 257,
  kUnrecognizedKeyword = 259,
  kUnrecognizedCommand = 261,
  kHardware = 262,
  kInvalidDeviceName = 263,
  kOutOfMemory = 264,
  kDeviceOpen = 265,
  kCannotLoadDriver = 266,
  kMissingCommandString = 267,
  kParamOverflow = 268,
  kMissingStringArgument = 269,
  kBadInteger = 270,
  kMissingParameter = 273,
  kUnsupportedFunction = 274,
  kFileNotFound = 275,
  kDeviceNotReady = 276,
  kInternal = 277,
  kOutOfRange = 282,
  kFlagsNotCompatible = 284,
  kDuplicateAlias = 289,
  kBadConstant = 290,
  kMissingDeviceName = 292,
  kBadTimeFormat = 293,
  kNoClosingQuote = 294,
  kDuplicateFlags = 295,
  kInvalidFile = 296,
  kNonapplicableFunction = 302,
  kExtensionNotFound = 281,
  kExtraCharacters = 305,
  kNoInteger = 312,
};

// A readable description of an error number; null for a number that is not one.
const char* ErrorDescription(std::int32_t code);

// Splits a command into words at blanks and tabs. A word that begins with a double quote runs
// to the next one and may hold blanks; a quote anywhere else, or a closing quote not followed
// by a blank, is refused: a name holding a double quote cannot be expressed.
std::int32_t SplitWords(const std::string& command, std::vector<std::string>& words);

std::string Lower(std::string text);

class Device {
 public:
  virtual ~Device() = default;
  // Every command but open and close. verb is lower case; args follow the device name.
  virtual std::int32_t Run(const std::string& verb, const std::vector<std::string>& args, std::string& reply) = 0;
};

// Opens the devices of a backend. Each returns 0 and the device, or an error number.
struct Opener {
  std::function<std::int32_t(std::unique_ptr<Device>&)> cd_audio;
  std::function<std::int32_t(const std::string& path, std::unique_ptr<Device>&)> media_file;
};

class Engine {
 public:
  explicit Engine(Opener opener) : opener_(std::move(opener)) {}
  // mciSendString: the reply NUL-terminated within the capacity, the empty text on failure.
  std::int32_t Send(const std::string& command, char* reply, std::uint32_t capacity);
  bool IsOpen(const std::string& name) const { return devices_.count(Lower(name)) != 0; }

 private:
  std::int32_t Execute(const std::vector<std::string>& words, std::string& reply);
  std::int32_t Open(const std::vector<std::string>& words);
  Opener opener_;
  std::map<std::string, std::unique_ptr<Device>> devices_;  // by lower-cased alias or device name
};

// Arguments "from X" and "to Y" of a play command, each at most once.
struct PlayRange {
  std::optional<std::string> from, to;
};
std::int32_t ParsePlayRange(const std::vector<std::string>& args, PlayRange& range);

// ---- The CD audio device ----

inline constexpr std::int32_t kSectorsPerSecond = 75;

// The table of contents: the first sector of every track, and the lead-out after the last.
struct CdToc {
  int first_track = 1;
  std::vector<std::int32_t> track_start;  // track first_track + i starts at track_start[i]
  std::int32_t leadout = 0;
  int LastTrack() const { return first_track + static_cast<int>(track_start.size()) - 1; }
};

// The disc's sound, read digitally and played by the backend.
class CdOutput {
 public:
  virtual ~CdOutput() = default;
  // Plays the sectors from..to (exclusive); returns at once. False when it cannot play.
  virtual bool Start(std::int32_t from, std::int32_t to) = 0;
  virtual void Stop() = 0;
  // The sector being heard while it plays; empty once it has played to its end or failed.
  virtual std::optional<std::int32_t> Position() = 0;
};

class CdDevice final : public Device {
 public:
  // No table of contents: no disc in the drive.
  CdDevice(std::optional<CdToc> toc, std::unique_ptr<CdOutput> output);
  ~CdDevice() override;
  std::int32_t Run(const std::string& verb, const std::vector<std::string>& args, std::string& reply) override;

 private:
  enum class Format { kMsf, kTmsf, kMilliseconds };
  enum class Mode { kStopped, kPlaying, kPaused };
  void Refresh();
  int TrackAt(std::int32_t sector) const;
  std::string FormatPosition(std::int32_t sector) const;
  std::int32_t ParsePosition(const std::string& text, std::int32_t& sector) const;
  std::int32_t Status(const std::vector<std::string>& args, std::string& reply);
  std::int32_t Play(const std::vector<std::string>& args);
  std::int32_t Seek(const std::vector<std::string>& args);

  std::optional<CdToc> toc_;
  std::unique_ptr<CdOutput> output_;
  Format format_ = Format::kMsf;
  Mode mode_ = Mode::kStopped;
  std::int32_t position_ = 0;  // where the next play without "from" begins
  std::int32_t end_ = 0;       // where the current play ends
};

// ---- A media file (type MPEGVideo) ----

// The sound of one file as the backend plays it. Positions in milliseconds.
class FileStream {
 public:
  virtual ~FileStream() = default;
  virtual bool Play() = 0;
  virtual bool Pause() = 0;
  virtual bool Seek(std::int64_t ms) = 0;
  // True once the file has played to its end (or failed) since the last Play or Seek.
  virtual bool Ended() = 0;
  virtual std::int64_t PositionMs() = 0;
  virtual std::int64_t LengthMs() = 0;
};

class FileDevice final : public Device {
 public:
  explicit FileDevice(std::unique_ptr<FileStream> stream) : stream_(std::move(stream)) {}
  std::int32_t Run(const std::string& verb, const std::vector<std::string>& args, std::string& reply) override;

 private:
  enum class Mode { kStopped, kPlaying, kPaused };
  void Refresh();
  std::unique_ptr<FileStream> stream_;
  Mode mode_ = Mode::kStopped;
};

}  // namespace mcieng
