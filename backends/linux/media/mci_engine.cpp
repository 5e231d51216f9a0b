/*
 * Carries out text commands such as "play music from 0" on named media devices. Send splits the
 * text into words, Execute picks the action by the verb and finds the device under its lower-case
 * name in devices_, and the device's Run does the rest; Open adds devices through the callbacks in
 * opener_. Nothing reports the end of playback by itself: each device's Refresh asks its output
 * when a command needs the present mode or position. CdDevice counts in sectors and converts only
 * at its text edges, while FileDevice works in milliseconds.
 */
#include "backends/linux/media/mci_engine.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace mcieng {

// Returns null for a code that is not listed, so the caller must check before using the text.
const char* ErrorDescription(std::int32_t code) {
  switch (code) {
    case kInvalidDeviceId: return "The device identifier is not valid.";
    case kUnrecognizedKeyword: return "The command holds a keyword this device does not know.";
    case kUnrecognizedCommand: return "The command's verb is not known.";
    case kHardware: return "The media device does not work: check that a disc is inserted and the drive works.";
    case kInvalidDeviceName: return "No device is open under this name.";
    case kOutOfMemory: return "There is not enough memory for the command.";
    case kDeviceOpen: return "A device is already open under this name.";
    case kCannotLoadDriver: return "The device's driver cannot be loaded: no such device is present.";
    case kMissingCommandString: return "The command string is empty.";
    case kParamOverflow: return "The reply does not fit in the buffer given for it.";
    case kMissingStringArgument: return "A keyword of the command lacks its text value.";
    case kBadInteger: return "A value of the command is not a valid number.";
    case kMissingParameter: return "The command lacks a value it needs.";
    case kUnsupportedFunction: return "The device cannot do this.";
    case kFileNotFound: return "The file cannot be found.";
    case kDeviceNotReady: return "The device is not ready.";
    case kInternal: return "The device failed inside: the sound output may be missing.";
    case kExtensionNotFound: return "No device is known for this file's extension.";
    case kOutOfRange: return "A position or value lies outside what the device allows.";
    case kFlagsNotCompatible: return "The command's keywords cannot be used together.";
    case kDuplicateAlias: return "The alias is already in use.";
    case kBadConstant: return "A value of the command is not one the keyword allows.";
    case kMissingDeviceName: return "The command names no device.";
    case kBadTimeFormat: return "The time format is not one this device knows.";
    case kNoClosingQuote: return "A double quote of the command is not closed.";
    case kDuplicateFlags: return "A keyword appears twice in the command.";
    case kInvalidFile: return "The file cannot be played: it is damaged or of an unknown format.";
    case kNonapplicableFunction: return "The command does not apply in the device's present state.";
    case kExtraCharacters: return "Characters follow a quoted text, or a double quote stands inside a word.";
    case kNoInteger: return "A number was expected.";
    default: return nullptr;
  }
}

std::string Lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Splits at spaces and tabs; double quotes keep a text with blanks together and are themselves
// dropped. For example, open "/m/a b.mp3" alias x gives four words, the second being /m/a b.mp3. A
// pair of quotes with nothing between them gives an empty word. After an error, words holds those
// read so far.
std::int32_t SplitWords(const std::string& command, std::vector<std::string>& words) {
  words.clear();
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t i = 0;
  while (i < command.size()) {
    if (blank(command[i])) {
      ++i;
      continue;
    }
    if (command[i] == '"') {
      const std::size_t close = command.find('"', i + 1);
      if (close == std::string::npos) return kNoClosingQuote;
      if (close + 1 < command.size() && !blank(command[close + 1])) return kExtraCharacters;
      words.push_back(command.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    std::size_t end = i;
    while (end < command.size() && !blank(command[end])) {
      if (command[end] == '"') return kExtraCharacters;
      ++end;
    }
    words.push_back(command.substr(i, end - i));
    i = end;
  }
  return 0;
}

// No exception leaves this method: each becomes an error code. The reply buffer is emptied first,
// so after any error it holds an empty string rather than an old answer.
std::int32_t Engine::Send(const std::string& command, char* reply, std::uint32_t capacity) {
  const bool wants_reply = reply != nullptr && capacity > 0;
  if (wants_reply) reply[0] = '\0';
  std::string text;
  std::int32_t code;
  try {
    std::vector<std::string> words;
    code = SplitWords(command, words);
    if (code == 0) code = Execute(words, text);
  } catch (const std::bad_alloc&) {
    code = kOutOfMemory;
  } catch (...) {
    code = kInternal;
  }
  if (code != 0 || !wants_reply) return code;
  // The closing zero needs room too: "playing" takes 8 bytes. The command has been carried out by
  // now, so this error tells only that its answer was lost.
  if (text.size() + 1 > capacity) return kParamOverflow;
  std::memcpy(reply, text.c_str(), text.size() + 1);
  return 0;
}

// The verb is checked before the device name, so an unknown verb gives kUnrecognizedCommand even
// when no name follows. Names are compared in lower case, as Open stores them.
std::int32_t Engine::Execute(const std::vector<std::string>& words, std::string& reply) {
  if (words.empty()) return kMissingCommandString;
  const std::string verb = Lower(words[0]);
  if (verb == "open") return Open(words);
  static const char* const kDeviceVerbs[] = {"play", "stop", "pause", "resume", "status", "set", "seek"};
  bool known = verb == "close";
  for (const char* v : kDeviceVerbs) known = known || verb == v;
  if (!known) return kUnrecognizedCommand;
  if (words.size() < 2) return kMissingDeviceName;
  const std::string name = Lower(words[1]);
  const std::vector<std::string> args(words.begin() + 2, words.end());
  if (verb == "close") {
    if (!args.empty()) return kUnrecognizedKeyword;
    if (name == "all") {
      // Dropping the map entries destroys the devices, which ends their playback.
      devices_.clear();
      return 0;
    }
    const auto it = devices_.find(name);
    if (it == devices_.end()) return kInvalidDeviceName;
    devices_.erase(it);
    return 0;
  }
  const auto it = devices_.find(name);
  if (it == devices_.end()) return kInvalidDeviceName;
  return it->second->Run(verb, args, reply);
}

// Checks the keywords, the type and the name before it calls an opener, so a command that is
// refused for its wording never touches a drive or a file. The element keeps its case for use as a
// path; only the name it is stored under is lowered.
std::int32_t Engine::Open(const std::vector<std::string>& words) {
  if (words.size() < 2) return kMissingDeviceName;
  const std::string element = words[1];
  std::optional<std::string> type, alias;
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::string key = Lower(words[i]);
    // Accepted and without effect, even when repeated.
    if (key == "shareable") continue;
    std::optional<std::string>* slot = key == "type" ? &type : key == "alias" ? &alias : nullptr;
    if (!slot) return kUnrecognizedKeyword;
    if (*slot) return kDuplicateFlags;
    // The value is the next word whatever it is, so "alias type" names the device "type".
    if (i + 1 >= words.size()) return kMissingStringArgument;
    *slot = words[++i];
  }
  bool cd = false;
  // Without a type, only "cdaudio" and names ending in .mp3 are known; with type mpegvideo the
  // extension is not looked at, and the file itself decides.
  if (!type) {
    const std::string lower = Lower(element);
    const auto dot = lower.rfind('.');
    if (lower == "cdaudio") {
      cd = true;
    } else if (dot == std::string::npos || lower.substr(dot) != ".mp3") {
      return kExtensionNotFound;
    }
  } else if (Lower(*type) == "cdaudio") {
    cd = true;
  } else if (Lower(*type) != "mpegvideo") {
    return kInvalidDeviceName;
  }
  const std::string name = Lower(alias ? *alias : element);
  // "all" is kept free because "close all" means every device.
  if (name.empty() || name == "all") return kInvalidDeviceName;
  // The code tells whether the given alias or the element's own name is taken: opening the same
  // file twice without an alias gives kDeviceOpen.
  if (devices_.count(name)) return alias ? kDuplicateAlias : kDeviceOpen;
  std::unique_ptr<Device> device;
  std::int32_t code;
  if (cd)
    code = opener_.cd_audio ? opener_.cd_audio(device) : kCannotLoadDriver;
  else
    code = opener_.media_file ? opener_.media_file(element, device) : kCannotLoadDriver;
  if (code != 0) return code;
  // An empty entry in the map would be followed as a null pointer by the next command.
  if (!device) return kInternal;
  devices_[name] = std::move(device);
  return 0;
}

// Only collects the texts after "from" and "to"; each device reads them in its own time format.
// Either may be absent, in any order, but neither may come twice.
std::int32_t ParsePlayRange(const std::vector<std::string>& args, PlayRange& range) {
  range = PlayRange();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string key = Lower(args[i]);
    std::optional<std::string>* slot = key == "from" ? &range.from : key == "to" ? &range.to : nullptr;
    if (!slot) return kUnrecognizedKeyword;
    if (*slot) return kDuplicateFlags;
    if (i + 1 >= args.size()) return kMissingParameter;
    *slot = args[++i];
  }
  return 0;
}

namespace {

// Lowers the words and joins them with single blanks, so that a status item of several words
// compares as one text. A quoted item with blanks looks the same here as separate words.
std::string Joined(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) out += (out.empty() ? "" : " ") + Lower(a);
  return out;
}

// Decimal digits only, at most nine of them.
bool Digits(const std::string& text, std::int64_t& value) {
  // Nine digits keep the value below 1,000,000,000, so the 64-bit products made from it later
  // cannot overflow. Signs and blanks are refused like any other character.
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

std::int32_t ParseTimeFormat(const std::vector<std::string>& args, const std::vector<const char*>& allowed,
                             std::string& format) {
  // Expects exactly "time format" and one name. No words, or "time format" alone, lack a
  // parameter; "time" alone, or a fourth word, counts as an unknown keyword.
  if (args.size() < 2 || Lower(args[0]) != "time" || Lower(args[1]) != "format")
    return args.empty() ? kMissingParameter : kUnrecognizedKeyword;
  if (args.size() < 3) return kMissingParameter;
  if (args.size() > 3) return kUnrecognizedKeyword;
  format = Lower(args[2]);
  for (const char* a : allowed)
    if (format == a) return 0;
  return kBadTimeFormat;
}

}  // namespace

// ---- CD audio ----

CdDevice::CdDevice(std::optional<CdToc> toc, std::unique_ptr<CdOutput> output)
    : toc_(std::move(toc)), output_(std::move(output)) {
  // A table without tracks is treated as no disc, so wherever toc_ is set, front() and back() of
  // its track list are valid.
  if (toc_ && toc_->track_start.empty()) toc_.reset();
  if (toc_) position_ = end_ = toc_->track_start.front();
}

CdDevice::~CdDevice() {
  // The output is stopped while it still exists; a paused or stopped device has nothing running.
  if (output_ && mode_ == Mode::kPlaying) output_->Stop();
}

// Must run before position_ or mode_ is relied on. The output is asked only while playing;
// otherwise position_ is already the truth. An empty answer from the output means that it has
// played to end_.
void CdDevice::Refresh() {
  if (mode_ != Mode::kPlaying) return;
  if (const auto at = output_->Position()) {
    position_ = *at;
    return;
  }
  // Played to its end. After the end of the disc the next play without a start begins at the
  // first track again, which is what makes a whole disc loop.
  mode_ = Mode::kStopped;
  position_ = end_ >= toc_->leadout ? toc_->track_start.front() : end_;
}

// Finds the last track that starts at or before the sector, relying on ascending starts. With
// tracks 1 to 3 starting at 0, 15000 and 30000, sector 20000 lies in track 2. A sector before the
// first start gives the first track, and the lead-out gives the last.
int CdDevice::TrackAt(std::int32_t sector) const {
  int track = toc_->first_track;
  for (std::size_t i = 0; i < toc_->track_start.size(); ++i)
    if (sector >= toc_->track_start[i]) track = toc_->first_track + static_cast<int>(i);
  return track;
}

std::string CdDevice::FormatPosition(std::int32_t sector) const {
  char b[32];
  if (format_ == Format::kTmsf) {
    const int track = TrackAt(sector);
    // With track 2 starting at 15000, sector 20000 is 5000 sectors in: at 75 a second that is 1
    // minute, 6 seconds and 50 sectors, written 02:01:06:50.
    const std::int32_t off = sector - toc_->track_start[static_cast<std::size_t>(track - toc_->first_track)];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d:%02d", track, static_cast<int>(off / (60 * kSectorsPerSecond)),
                  static_cast<int>(off / kSectorsPerSecond % 60), static_cast<int>(off % kSectorsPerSecond));
  } else {
    // Absolute times count the two seconds before the first sector, as drives do.
    const std::int32_t abs = sector + 2 * kSectorsPerSecond;
    // The same sector 20000 becomes 20150 here, which reads 04:28:50, or 268666 in milliseconds
    // with the fraction cut off.
    if (format_ == Format::kMsf)
      std::snprintf(b, sizeof b, "%02d:%02d:%02d", static_cast<int>(abs / (60 * kSectorsPerSecond)),
                    static_cast<int>(abs / kSectorsPerSecond % 60), static_cast<int>(abs % kSectorsPerSecond));
    else
      std::snprintf(b, sizeof b, "%lld", static_cast<long long>(abs) * 1000 / kSectorsPerSecond);
  }
  return b;
}

// The reverse of FormatPosition, reading the text in the present time format. The caller must have
// made sure of a disc. On an error, sector is left as it was.
std::int32_t CdDevice::ParsePosition(const std::string& text, std::int32_t& sector) const {
  std::int64_t value = 0;
  if (format_ == Format::kMilliseconds) {
    if (!Digits(text, value)) return kBadInteger;
    // The two seconds that FormatPosition adds come off again: 2000 ms is sector 0, and 4000 ms is
    // sector 150.
    value = value * kSectorsPerSecond / 1000 - 2 * kSectorsPerSecond;
  } else {
    std::vector<std::int64_t> fields;
    std::size_t start = 0;
    while (true) {
      const std::size_t colon = text.find(':', start);
      std::int64_t field;
      // An empty field, as in "1::2" or after a final colon, fails in Digits and so makes the
      // whole text a bad number.
      if (!Digits(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start), field) ||
          field > 255)
        return kBadInteger;
      fields.push_back(field);
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
    const std::size_t most = format_ == Format::kTmsf ? 4 : 3;
    if (fields.size() > most) return kBadInteger;
    // Fields left out at the end count as zero: in tmsf, "2" means the start of track 2. Too many
    // fields are an error, not cut off.
    fields.resize(most, 0);
    if (format_ == Format::kTmsf) {
      const std::int64_t track = fields[0];
      if (track < toc_->first_track || track > toc_->LastTrack()) return kOutOfRange;
      value = toc_->track_start[static_cast<std::size_t>(track - toc_->first_track)] +
              (fields[1] * 60 + fields[2]) * kSectorsPerSecond + fields[3];
    } else {
      value = (fields[0] * 60 + fields[1]) * kSectorsPerSecond + fields[2] - 2 * kSectorsPerSecond;
    }
  }
  // The lead-out itself is allowed, since it is the end of a range that plays the whole disc.
  if (value < toc_->track_start.front() || value > toc_->leadout) return kOutOfRange;
  sector = static_cast<std::int32_t>(value);
  return 0;
}

// The order of the checks matters: "set" and a few status items are answered without a disc, then
// the test of toc_ turns everything else away. All the code after that test uses toc_ without
// asking again.
std::int32_t CdDevice::Run(const std::string& verb, const std::vector<std::string>& args, std::string& reply) {
  if (verb == "set") {
    std::string format;
    if (const std::int32_t code = ParseTimeFormat(args, {"msf", "tmsf", "milliseconds", "ms"}, format)) return code;
    format_ = format == "tmsf" ? Format::kTmsf : format == "msf" ? Format::kMsf : Format::kMilliseconds;
    return 0;
  }
  if (verb == "status") {
    const std::string item = Joined(args);
    if (item.empty()) return kMissingParameter;
    if (item == "media present" || item == "ready") {
      reply = toc_ ? "true" : "false";
      return 0;
    }
    if (item == "time format") {
      reply = format_ == Format::kTmsf ? "tmsf" : format_ == Format::kMsf ? "msf" : "milliseconds";
      return 0;
    }
    // With no disc, the mode is still a valid answer and not an error; other items that need the
    // disc fall through to kHardware.
    if (item == "mode" && !toc_) {
      reply = "not ready";
      return 0;
    }
  }
  if (!toc_) {
    static const char* const kVerbs[] = {"status", "play", "stop", "pause", "resume", "seek"};
    for (const char* v : kVerbs)
      if (verb == v) return kHardware;
    return kUnrecognizedCommand;
  }
  if (verb == "status") return Status(args, reply);
  if (verb == "play") return Play(args);
  if (verb == "seek") return Seek(args);
  if (!args.empty()) return kUnrecognizedKeyword;
  // The position has to be taken before the output stops, because resume starts again from
  // position_.
  Refresh();
  if (verb == "stop" || verb == "pause") {
    if (mode_ == Mode::kPlaying) output_->Stop();
    // Pausing a stopped device leaves it stopped, so a later resume does not start it.
    if (mode_ != Mode::kStopped || verb == "stop") mode_ = verb == "stop" ? Mode::kStopped : Mode::kPaused;
    return 0;
  }
  if (verb == "resume") {
    if (mode_ != Mode::kPaused) return 0;
    // end_ is kept through a pause, so a "to" given with the play still holds after it.
    if (!output_->Start(position_, end_)) return kHardware;
    mode_ = Mode::kPlaying;
    return 0;
  }
  return kUnrecognizedCommand;
}

std::int32_t CdDevice::Status(const std::vector<std::string>& args, std::string& reply) {
  Refresh();
  const std::string item = Joined(args);
  if (item == "mode") {
    reply = mode_ == Mode::kPlaying ? "playing" : mode_ == Mode::kPaused ? "paused" : "stopped";
  } else if (item == "current track") {
    reply = std::to_string(TrackAt(position_));
  } else if (item == "number of tracks") {
    reply = std::to_string(toc_->track_start.size());
  } else if (item == "position") {
    reply = FormatPosition(position_);
  } else if (item == "start position") {
    // The count of words guards args[2]: the item quoted as a single word would match the text but
    // have no third word.
    reply = FormatPosition(toc_->track_start.front());
  } else if (args.size() == 3 && item.rfind("position track ", 0) == 0) {
    std::int64_t track;
    if (!Digits(args[2], track)) return kBadInteger;
    if (track < toc_->first_track || track > toc_->LastTrack()) return kOutOfRange;
    reply = FormatPosition(toc_->track_start[static_cast<std::size_t>(track - toc_->first_track)]);
  } else {
    return kUnrecognizedKeyword;
  }
  return 0;
}

// Both ends are parsed before anything changes, so a faulty command leaves the present playback
// running. Without "to" the range runs to the end of the disc, and without "from" it starts at the
// present position.
std::int32_t CdDevice::Play(const std::vector<std::string>& args) {
  PlayRange range;
  if (const std::int32_t code = ParsePlayRange(args, range)) return code;
  std::int32_t from = 0, to = toc_->leadout;
  if (range.from) {
    if (const std::int32_t code = ParsePosition(*range.from, from)) return code;
  }
  if (range.to) {
    if (const std::int32_t code = ParsePosition(*range.to, to)) return code;
  }
  Refresh();
  // Read only after Refresh, since the position moves while the disc plays and returns to the
  // first track after the disc's end.
  if (!range.from) from = position_;
  if (from > to) return kOutOfRange;
  if (mode_ == Mode::kPlaying) output_->Stop();
  // Set before the start, so that if the output fails the device is left stopped at the new
  // position rather than seeming to play.
  mode_ = Mode::kStopped;
  position_ = from;
  end_ = to;
  // An empty range succeeds without starting the output, for example a play without "from" after
  // "seek to end".
  if (from == to) return 0;
  if (!output_->Start(from, to)) return kHardware;
  mode_ = Mode::kPlaying;
  return 0;
}

// Leaves the device stopped at the new place, even if it was playing; a following play without
// "from" begins there. A bad position is refused before playback is touched.
std::int32_t CdDevice::Seek(const std::vector<std::string>& args) {
  if (args.size() != 2 || Lower(args[0]) != "to") return args.empty() ? kMissingParameter : kUnrecognizedKeyword;
  std::int32_t sector;
  const std::string where = Lower(args[1]);
  if (where == "start") {
    sector = toc_->track_start.front();
  } else if (where == "end") {
    sector = toc_->leadout;
  } else if (const std::int32_t code = ParsePosition(args[1], sector)) {
    return code;
  }
  // Only the mode matters here, as the position is replaced below: an output that has already
  // reached its end is not stopped again.
  Refresh();
  if (mode_ == Mode::kPlaying) output_->Stop();
  mode_ = Mode::kStopped;
  position_ = end_ = sector;
  return 0;
}

// ---- Media file ----

void FileDevice::Refresh() {
  // Only a playing stream is asked for its end; paused and stopped devices keep their mode until a
  // command changes it.
  if (mode_ == Mode::kPlaying && stream_->Ended()) mode_ = Mode::kStopped;
}

std::int32_t FileDevice::Run(const std::string& verb, const std::vector<std::string>& args, std::string& reply) {
  if (verb == "set") {
    std::string format;
    // The format is checked and then dropped, because a file's times are in milliseconds either
    // way.
    return ParseTimeFormat(args, {"milliseconds", "ms"}, format);
  }
  if (verb == "status") {
    const std::string item = Joined(args);
    if (item.empty()) return kMissingParameter;
    // Without this, a file that has played out would still be reported as playing.
    Refresh();
    if (item == "mode")
      reply = mode_ == Mode::kPlaying ? "playing" : mode_ == Mode::kPaused ? "paused" : "stopped";
    else if (item == "position")
      reply = std::to_string(stream_->PositionMs());
    else if (item == "length")
      reply = std::to_string(stream_->LengthMs());
    else if (item == "time format")
      reply = "milliseconds";
    else if (item == "ready" || item == "media present")
      reply = "true";
    else
      return kUnrecognizedKeyword;
    return 0;
  }
  if (verb == "play") {
    PlayRange range;
    if (const std::int32_t code = ParsePlayRange(args, range)) return code;
    // The stream interface has no way to stop at a given place, so a range's end is refused before
    // any seek.
    if (range.to) return kUnsupportedFunction;
    if (range.from) {
      std::int64_t ms;
      if (!Digits(*range.from, ms)) return kBadInteger;
      const std::int64_t length = stream_->LengthMs();
      // A length of 0 means that the stream could not tell it; the position is then left for the
      // seek to judge.
      if (length > 0 && ms > length) return kOutOfRange;
      if (!stream_->Seek(ms)) return kHardware;
    }
    // Without "from", the stream goes on from where it stands, which after a stop or a seek is the
    // place it was left at.
    if (!stream_->Play()) return kInternal;
    mode_ = Mode::kPlaying;
    return 0;
  }
  if (verb == "seek") {
    if (args.size() != 2 || Lower(args[0]) != "to") return args.empty() ? kMissingParameter : kUnrecognizedKeyword;
    const std::string where = Lower(args[1]);
    std::int64_t ms = 0;
    if (where == "end")
      ms = stream_->LengthMs();
    else if (where != "start" && !Digits(where, ms))
      return kBadInteger;
    // Paused first, so that no sound from the new place is heard. Its result is not needed, as the
    // seek decides whether the command succeeds.
    stream_->Pause();
    if (!stream_->Seek(ms)) return kHardware;
    mode_ = Mode::kStopped;
    return 0;
  }
  if (!args.empty()) return kUnrecognizedKeyword;
  Refresh();
  if (verb == "stop" || verb == "pause") {
    if (mode_ == Mode::kStopped && verb == "pause") return 0;
    // For the stream, stop and pause are the same act, and both keep the position. Only mode_
    // tells them apart, and with it whether resume does anything.
    stream_->Pause();
    mode_ = verb == "stop" ? Mode::kStopped : Mode::kPaused;
    return 0;
  }
  if (verb == "resume") {
    // Resuming a device that is playing or stopped succeeds and changes nothing.
    if (mode_ != Mode::kPaused) return 0;
    if (!stream_->Play()) return kInternal;
    mode_ = Mode::kPlaying;
    return 0;
  }
  return kUnrecognizedCommand;
}

}  // namespace mcieng
