// What the players look at in a music file before they hand it to the system: the system's own
// readers trust a file's header (a WAV whose format chunk claims 4 GB crashes one of them, an
// empty sound makes the other restart it without pause), so a file that would fail or harm them
// is not given to them at all.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace brisalo {

// A file as the checks read it: its size, and a reader of count bytes from offset on (fewer at
// the file's end, none when it cannot be read).
struct FileBytes {
  std::uint64_t size = 0;
  std::function<std::string(std::uint64_t offset, std::size_t count)> read;
};

// How far after its tags a music file's first MPEG audio frame may start: the players give up
// their search after about as much.
inline constexpr std::uint64_t kMpegSearchBytes = 64 * 1024;

// The length in milliseconds of the sound of a RIFF/WAVE file that the sound player can play:
// every chunk up to the samples lies within the file, the format is one the players know with
// numbers that agree with each other, and there is at least one block of samples. None when the
// file is not such a file.
std::optional<std::int64_t> WaveSoundMs(const FileBytes& file);

// True when, after any ID3v2 tags, three MPEG audio frames of one kind follow one another from a
// point within the first kMpegSearchBytes (what players take for the start of the sound), and
// three more lie within the last megabyte of the file. One frame header alone is no proof,
// since random bytes hold some.
bool HoldsMpegAudio(const FileBytes& file);

}  // namespace brisalo
