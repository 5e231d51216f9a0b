#include "music/music_file.h"

#include <algorithm>
#include <cstring>

namespace brisalo {

namespace {

unsigned Byte(const std::string& b, std::size_t at) { return static_cast<unsigned char>(b[at]); }
std::uint32_t Le16(const std::string& b, std::size_t at) { return Byte(b, at) | Byte(b, at + 1) << 8; }
std::uint32_t Le32(const std::string& b, std::size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// --- RIFF/WAVE ---

// Chunks looked at before the samples must come; real files have a handful.
constexpr int kMostChunks = 64;
// Real format chunks have 16 to 40 bytes and a few more for codec data; a larger one is a damaged
// length that a reader would try to allocate.
constexpr std::uint32_t kLongestFormat = 4096;

constexpr std::uint32_t kPcm = 0x0001, kMsAdpcm = 0x0002, kFloat = 0x0003, kALaw = 0x0006, kMuLaw = 0x0007,
                        kImaAdpcm = 0x0011, kGsm610 = 0x0031, kMpeg = 0x0050, kMpegLayer3 = 0x0055,
                        kExtensible = 0xFFFE;

// The tail of the subformat GUID of an extensible format: {tag-0000-0010-8000-00AA00389B71}.
constexpr unsigned char kSubformatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct WaveFormat {
  std::uint32_t tag, channels, rate, bytes_per_second, block, bits;
  // Uncompressed: the length follows from the blocks; compressed: from the stated byte rate.
  bool plain;
};

std::optional<WaveFormat> ReadFormat(const std::string& b) {
  WaveFormat f{Le16(b, 0), Le16(b, 2), Le32(b, 4), Le32(b, 8), Le16(b, 12), Le16(b, 14), true};
  if (f.tag == kExtensible) {
    if (b.size() < 40 || Le16(b, 16) < 22 || std::memcmp(b.data() + 26, kSubformatTail, sizeof kSubformatTail) != 0)
      return std::nullopt;
    f.tag = Le16(b, 24);
    if (f.tag != kPcm && f.tag != kFloat) return std::nullopt;
  }
  if (f.channels < 1 || f.channels > 18 || f.rate < 1000 || f.rate > 768000) return std::nullopt;
  switch (f.tag) {
    case kPcm:
      if (f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32) return std::nullopt;
      break;
    case kFloat:
      if (f.bits != 32 && f.bits != 64) return std::nullopt;
      break;
    case kALaw:
    case kMuLaw:
      if (f.bits != 8) return std::nullopt;
      break;
    case kMsAdpcm:
    case kImaAdpcm:
    case kGsm610:
    case kMpeg:
    case kMpegLayer3:
      f.plain = false;
      break;
    default:
      return std::nullopt;
  }
  if (f.plain ? f.block != f.channels * f.bits / 8 : (f.block == 0 || f.bytes_per_second == 0)) return std::nullopt;
  return f;
}

std::optional<std::int64_t> SoundMs(const WaveFormat& f, std::uint32_t data_bytes) {
  if (data_bytes < f.block) return std::nullopt;
  if (!f.plain) return static_cast<std::int64_t>(data_bytes) * 1000 / f.bytes_per_second;
  return static_cast<std::int64_t>(data_bytes / f.block) * 1000 / f.rate;
}

// --- MPEG audio ---

constexpr int kMostTags = 8;
constexpr std::uint64_t kMpegEndBytes = 1024 * 1024;
// The longest frame: layer II of MPEG-2.5 at 160 kbit/s and 8 kHz, padded.
constexpr std::size_t kLongestFrame = 2881;

// Bit rates in kbit/s by index: MPEG-1 layers I, II, III; MPEG-2 and 2.5 layer I; layers II and III.
constexpr std::uint16_t kBitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
// Sample rates by version (2.5, reserved, 2, 1) and index.
constexpr std::uint32_t kSampleRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

struct Frame {
  unsigned version, layer, rate;  // version and layer as their header bits
  std::size_t length;
};

std::optional<Frame> ReadFrame(const std::string& b, std::size_t at) {
  if (at + 4 > b.size() || Byte(b, at) != 0xFF || (Byte(b, at + 1) & 0xE0) != 0xE0) return std::nullopt;
  const unsigned version = Byte(b, at + 1) >> 3 & 3, layer = Byte(b, at + 1) >> 1 & 3;
  const unsigned bit_rate_index = Byte(b, at + 2) >> 4, rate_index = Byte(b, at + 2) >> 2 & 3;
  const unsigned padding = Byte(b, at + 2) >> 1 & 1;
  // Free-format bit rates (index 0) are left out: a frame's length cannot be known from its header.
  if (version == 1 || layer == 0 || bit_rate_index == 0 || bit_rate_index == 15 || rate_index == 3) return std::nullopt;
  const bool mpeg1 = version == 3;
  const int table = mpeg1 ? 3 - static_cast<int>(layer) : (layer == 3 ? 3 : 4);
  const std::uint32_t bits_per_second = kBitRates[table][bit_rate_index] * 1000u;
  const std::uint32_t rate = kSampleRates[version][rate_index];
  std::size_t length;
  if (layer == 3)
    length = (12 * bits_per_second / rate + padding) * 4;  // layer I
  else if (layer == 1 && !mpeg1)
    length = 72 * bits_per_second / rate + padding;  // layer III of MPEG-2 and 2.5: half the samples
  else
    length = 144 * bits_per_second / rate + padding;
  return Frame{version, layer, rate, length};
}

// Where the frames may begin: after every ID3v2 tag at the start (a tag's length is in 7-bit
// bytes after its ten-byte header, and a footer of ten more bytes follows when flagged).
std::uint64_t AfterTags(const FileBytes& file) {
  std::uint64_t at = 0;
  for (int n = 0; n < kMostTags && at < file.size; ++n) {
    const std::string h = file.read(at, 10);
    if (h.size() < 10 || h.compare(0, 3, "ID3") != 0 || Byte(h, 3) == 0xFF || Byte(h, 4) == 0xFF ||
        ((Byte(h, 6) | Byte(h, 7) | Byte(h, 8) | Byte(h, 9)) & 0x80))
      break;
    const std::uint64_t length = Byte(h, 6) << 21 | Byte(h, 7) << 14 | Byte(h, 8) << 7 | Byte(h, 9);
    at += 10 + length + ((Byte(h, 5) & 0x10) ? 10 : 0);
  }
  return at;
}

// True when three frames of one kind follow one another from a point before starts_before.
bool HasFrames(const std::string& b, std::size_t starts_before) {
  const std::size_t last = std::min(b.size(), starts_before);
  for (std::size_t at = 0; at < last; ++at) {
    const std::optional<Frame> first = ReadFrame(b, at);
    if (!first) continue;
    std::size_t next = at + first->length;
    int frames = 1;
    for (; frames < 3; ++frames) {
      const std::optional<Frame> f = ReadFrame(b, next);
      if (!f || f->version != first->version || f->layer != first->layer || f->rate != first->rate) break;
      next += f->length;
    }
    if (frames == 3) return true;
  }
  return false;
}

}  // namespace

std::optional<std::int64_t> WaveSoundMs(const FileBytes& file) {
  const std::string head = file.read(0, 12);
  if (head.size() < 12 || head.compare(0, 4, "RIFF") != 0 || head.compare(8, 4, "WAVE") != 0) return std::nullopt;
  // The RIFF chunk's own length is not trusted: writers that stream leave it wrong, and the
  // players read on to the file's end.
  std::optional<WaveFormat> format;
  std::uint64_t at = 12;
  for (int n = 0; n < kMostChunks && at + 8 <= file.size; ++n) {
    const std::string header = file.read(at, 8);
    if (header.size() < 8) return std::nullopt;
    const std::uint32_t length = Le32(header, 4);
    const std::uint64_t body = at + 8;
    if (body + length > file.size) return std::nullopt;
    if (header.compare(0, 4, "data") == 0) return format ? SoundMs(*format, length) : std::nullopt;
    if (header.compare(0, 4, "fmt ") == 0 && !format) {
      if (length < 16 || length > kLongestFormat) return std::nullopt;
      const std::string bytes = file.read(body, length);
      if (bytes.size() < length) return std::nullopt;
      format = ReadFormat(bytes);
      if (!format) return std::nullopt;
    }
    at = body + length + (length & 1);  // chunks start on even offsets
  }
  return std::nullopt;
}

bool HoldsMpegAudio(const FileBytes& file) {
  const std::uint64_t start = AfterTags(file);
  if (start >= file.size) return false;
  constexpr std::uint64_t kWindow = kMpegSearchBytes + 3 * kLongestFrame;
  if (!HasFrames(file.read(start, kWindow), kMpegSearchBytes)) return false;
  // The end too: a file whose sound stops early and nothing follows (a download made to its full
  // size before its bytes came) would have the players search the rest at full speed. Tags at
  // the end (ID3v1, APE, pictures in them) take less than kMpegEndBytes.
  const std::uint64_t tail = file.size - start > kMpegEndBytes ? file.size - kMpegEndBytes : start;
  return HasFrames(file.read(tail, kMpegEndBytes), kMpegEndBytes);
}

}  // namespace brisalo
