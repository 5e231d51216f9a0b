// The checks of music files before the players hand them to the system: RIFF/WAVE headers and
// the start of MPEG audio, against small files built here.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "music/music_file.h"
#include "tests/unit/music_fixtures.h"

using namespace fixtures;

namespace {

// The reader keeps its own copy of the bytes, so it may outlive the argument. A read at or past
// the end gives an empty string, and one that crosses the end is cut short: 20 bytes asked at
// offset 40 of 50 give 10.
brisalo::FileBytes InMemory(const std::string& bytes) {
  return {bytes.size(), [bytes](std::uint64_t offset, std::size_t count) {
            return offset < bytes.size() ? bytes.substr(static_cast<std::size_t>(offset), count) : std::string();
          }};
}

// The standard fixes this generator's sequence for a given seed, so a row fails or passes the same
// way on every run and platform.
std::string Random(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(random() & 0xFF);
  return out;
}

// The extensible format's extra part: valid bits, channel mask and the subformat GUID of tag.
std::string ExtensibleExtra(std::uint32_t tag, std::uint32_t bits) {
  // The 22 counts what follows it: 2 bytes of valid bits, 4 of channel mask and 16 of GUID. The
  // GUID begins with the tag in two bytes, and its other 14 are given with an explicit length
  // because they contain NULs that would end a plain literal.
  return Le16(22) + Le16(bits) + Le32(0x3F) + Le16(tag) + std::string("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 14);
}

// The format must come before the samples, and chunks in between are stepped over by their stated
// length plus a pad byte when it is odd. A chunk that claims more than the file holds gives no
// length, whereas a wrong length in the RIFF header itself is tolerated.
TEST(WaveSound, LengthOfFilesThePlayersReadAndNoneForTheRest) {
  const std::string pcm = PcmFormat(2, 44100, 16);
  const std::string second(176400, '\0');  // one second of 16-bit stereo at 44.1 kHz
  const struct {
    const char* name;
    std::string bytes;
    // Zero is a real answer and differs from none: one block of 4 bytes at 176,400 bytes a second
    // rounds down to 0 ms, but a file without a whole block has no length. The same division gives
    // 22,200 / 11,100 = 2 s for the ADPCM row, and 801 bytes at 8,000 a second give 100 ms, the
    // fraction dropped.
    std::optional<std::int64_t> ms;
  } rows[] = {
      {"one second", PcmWav(1000), 1000},
      {"8-bit mono at 8 kHz", PcmWav(500, 1, 8000, 8), 500},
      {"ten milliseconds", PcmWav(10), 10},
      {"one block", Riff({pcm, Chunk("data", std::string(4, '\0'))}), 0},
      {"44 bytes, no samples", Riff({pcm, Chunk("data", "")}), std::nullopt},
      {"fewer bytes than a block", Riff({pcm, Chunk("data", "ab")}), std::nullopt},
      {"format chunk claims 0xFFFFFFF0", Riff({Chunk("fmt ", FormatBody(1, 2, 44100, 176400, 4, 16), 0xFFFFFFF0),
                                               Chunk("data", second)}), std::nullopt},
      {"4 KB claiming 2 GB of samples", Riff({pcm, Chunk("data", std::string(4052, '\0'), 0x80000000)}), std::nullopt},
      {"format chunk too short", Riff({Chunk("fmt ", FormatBody(1, 2, 44100, 176400, 4, 16).substr(0, 14)),
                                       Chunk("data", second)}), std::nullopt},
      {"samples before the format", Riff({Chunk("data", second), pcm}), std::nullopt},
      {"no samples chunk", Riff({pcm}), std::nullopt},
      {"other chunks first, odd lengths padded", Riff({Chunk("LIST", "INFOabc") + '\0', pcm, Chunk("fact", "1234"),
                                                       Chunk("data", second)}), 1000},
      {"odd samples chunk without its pad at the end", Riff({PcmFormat(1, 8000, 8), Chunk("data", std::string(801, 'x'))}), 100},
      {"a chunk before the samples runs past the end", Riff({pcm, Chunk("LIST", "abcd", 100000), Chunk("data", second)}),
       std::nullopt},
      {"wrong RIFF length, as streaming writers leave it", Riff({pcm, Chunk("data", second)}, 0), 1000},
      {"a second format chunk is ignored", Riff({pcm, Chunk("fmt ", "junk"), Chunk("data", second)}), 1000},
      {"extensible 24-bit 6 channels", Riff({Chunk("fmt ", FormatBody(0xFFFE, 6, 48000, 864000, 18, 24, ExtensibleExtra(1, 24))),
                                             Chunk("data", std::string(864000, '\0'))}), 1000},
      {"extensible with a foreign subformat", Riff({Chunk("fmt ", FormatBody(0xFFFE, 2, 44100, 176400, 4, 16, ExtensibleExtra(0x55, 16))),
                                                    Chunk("data", second)}), std::nullopt},
      {"32-bit float", Riff({Chunk("fmt ", FormatBody(3, 1, 44100, 176400, 4, 32)), Chunk("data", std::string(17640, '\0'))}), 100},
      {"A-law", Riff({Chunk("fmt ", FormatBody(6, 1, 8000, 8000, 1, 8)), Chunk("data", std::string(8000, '\0'))}), 1000},
      {"IMA ADPCM, by its byte rate", Riff({Chunk("fmt ", FormatBody(0x11, 1, 22050, 11100, 512, 4, Le16(2) + Le16(1017))),
                                            Chunk("data", std::string(22200, '\0'))}), 2000},
      {"compressed without a byte rate", Riff({Chunk("fmt ", FormatBody(0x55, 2, 44100, 0, 1, 0)), Chunk("data", second)}),
       std::nullopt},
      {"unknown format", Riff({Chunk("fmt ", FormatBody(0x1234, 2, 44100, 176400, 4, 16)), Chunk("data", second)}), std::nullopt},
      {"block size that does not match", Riff({Chunk("fmt ", FormatBody(1, 2, 44100, 176400, 3, 16)), Chunk("data", second)}),
       std::nullopt},
      {"no channels", Riff({Chunk("fmt ", FormatBody(1, 0, 44100, 0, 0, 16)), Chunk("data", second)}), std::nullopt},
      {"no sample rate", Riff({Chunk("fmt ", FormatBody(1, 2, 0, 0, 4, 16)), Chunk("data", second)}), std::nullopt},
      {"12-bit PCM", Riff({Chunk("fmt ", FormatBody(1, 1, 8000, 16000, 2, 12)), Chunk("data", second)}), std::nullopt},
      {"big-endian RIFX", "RIFX" + PcmWav(1000).substr(4), std::nullopt},
      {"an MP3", Mp3Frames(10), std::nullopt},
      {"cut inside a chunk header", PcmWav(1000).substr(0, 40), std::nullopt},
      {"empty", "", std::nullopt},
  };
  // In the row cut to 40 bytes, the RIFF header takes 12 and the format chunk 24, so the samples
  // chunk starts at 36 and loses its length field. The reader has to stop there without using the
  // missing four bytes.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(brisalo::WaveSoundMs(InMemory(row.bytes)), row.ms);
  }
}

// Three matching frames in a row are enough and two are not, since a chance pair of header bytes
// is easily found in other data. The first frame must lie within the first 64 KB after any leading
// tags; the tags themselves may be much larger, as the 3 MB one shows.
TEST(MpegAudio, StartsOfFilesThePlayersAcceptAndNotOthers) {
  const std::string frames = Mp3Frames(20);
  const struct {
    const char* name;
    std::string bytes;
    // Frames at the start do not settle it: 20 frames followed by 2 MB of zeros are refused, while
    // the same frames with a recognisable tag or a cut last frame behind them pass.
    bool accepted;
  } rows[] = {
      {"frames from the first byte", frames, true},
      {"padded frames", Mp3Frames(5, true), true},
      {"padded and plain mixed", Mp3Frames(1, true) + Mp3Frames(1) + Mp3Frames(1, true), true},
      {"a large tag first", Id3(3 * 1024 * 1024) + frames, true},
      {"a tag with a footer", Id3(200, true) + frames, true},
      {"two tags", Id3(100) + Id3(5000) + frames, true},
      {"junk between the tag and the frames", Id3(100) + std::string(60000, '\x11') + frames, true},
      {"the first frame beyond 64 KB", std::string(70000, '\x11') + frames, false},
      {"a first frame of a Xing header", Mp3Frames(1).replace(36, 4, "Xing") + frames, true},
      {"MPEG-2 layer III, 64 kbit/s, 22.05 kHz", Frame(0xF3, 0x80, 208) + Frame(0xF3, 0x80, 208) + Frame(0xF3, 0x80, 208), true},
      {"MPEG-2.5 layer III, 8 kbit/s, 8 kHz", Frame(0xE3, 0x18, 72) + Frame(0xE3, 0x18, 72) + Frame(0xE3, 0x18, 72), true},
      {"MPEG-1 layer II, 192 kbit/s, 48 kHz", Frame(0xFD, 0xA4, 576) + Frame(0xFD, 0xA4, 576) + Frame(0xFD, 0xA4, 576), true},
      {"MPEG-1 layer I, 384 kbit/s, 44.1 kHz", Frame(0xFF, 0xC0, 416) + Frame(0xFF, 0xC0, 416) + Frame(0xFF, 0xC0, 416), true},
      {"cut inside a frame, as a download that stopped", frames.substr(0, frames.size() - 100), true},
      {"an ID3v1 tag at the end", frames + "TAG" + std::string(125, 'x'), true},
      {"a large tag at the end", frames + "APETAGEX" + std::string(500000, 'p'), true},
      {"frames, then nothing to the end", frames + std::string(2 << 20, '\0'), false},
      {"two frames only", Mp3Frames(2), false},
      {"frames of two sample rates", Frame(0xFB, 0x90, 417) + Frame(0xFB, 0x94, 384) + Frame(0xFB, 0x90, 417), false},
      {"free-format bit rate", Frame(0xFB, 0x00, 417) + Frame(0xFB, 0x00, 417) + Frame(0xFB, 0x00, 417), false},
      {"random bytes", Random(200000, 7), false},
      {"random bytes behind a tag", Id3(50) + Random(100000, 8), false},
      {"zeros", std::string(1 << 20, '\0'), false},
      {"a tag longer than the file", Id3(100).substr(0, 50), false},
      {"a WAV", PcmWav(1000), false},
      {"empty", "", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(brisalo::HoldsMpegAudio(InMemory(row.bytes)), row.accepted);
  }
}

// A file of 2 GB (sparse, all zeros) is judged from its first bytes: a long file must not make
// the check read it through.
TEST(MusicFiles, AHugeFileIsJudgedFromItsStart) {
  // This adds up the bytes asked for by both checks, since it is not reset between them, so the
  // limit below holds for the two together.
  std::uint64_t read = 0;
  // The size is merely stated and zeros are made on demand, so the test needs no 2 GB of memory.
  // The offset is ignored because the content is the same everywhere.
  const brisalo::FileBytes huge{2ull << 30, [&read](std::uint64_t, std::size_t count) {
                                  read += count;
                                  return std::string(count, '\0');
                                }};
  EXPECT_FALSE(brisalo::HoldsMpegAudio(huge));
  EXPECT_FALSE(brisalo::WaveSoundMs(huge));
  EXPECT_LT(read, 128u * 1024);
}

}  // namespace
