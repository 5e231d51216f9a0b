// Small music files built in memory: RIFF/WAVE chunks and MPEG audio frames, byte by byte.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

inline std::string Le16(std::uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
inline std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A chunk with the length of its body; length_override states another length instead.
inline std::string Chunk(const std::string& id, const std::string& body, std::int64_t length_override = -1) {
  const auto length = static_cast<std::uint32_t>(length_override < 0 ? body.size() : length_override);
  return id + Le32(length) + body;
}

inline std::string FormatBody(std::uint32_t tag, std::uint32_t channels, std::uint32_t rate, std::uint32_t per_second,
                              std::uint32_t block, std::uint32_t bits, const std::string& extra = "") {
  return Le16(tag) + Le16(channels) + Le32(rate) + Le32(per_second) + Le16(block) + Le16(bits) + extra;
}

// Plain PCM of the given layout.
inline std::string PcmFormat(std::uint32_t channels, std::uint32_t rate, std::uint32_t bits) {
  const std::uint32_t block = channels * bits / 8;
  return Chunk("fmt ", FormatBody(1, channels, rate, rate * block, block, bits));
}

// "RIFF", its length (the chunks' own unless stated), "WAVE" and the chunks.
inline std::string Riff(const std::vector<std::string>& chunks, std::int64_t length_override = -1) {
  std::string body = "WAVE";
  for (const auto& c : chunks) body += c;
  return Chunk("RIFF", body, length_override);
}

// A WAV of PCM samples (zero bytes) lasting ms at the layout given.
inline std::string PcmWav(std::uint32_t ms, std::uint32_t channels = 2, std::uint32_t rate = 44100, std::uint32_t bits = 16) {
  const std::uint32_t bytes = rate * ms / 1000 * channels * bits / 8;
  return Riff({PcmFormat(channels, rate, bits), Chunk("data", std::string(bytes, '\0'))});
}

// One MPEG audio frame: its four header bytes, then zeros up to length. The length is written
// out by the caller from the frame's bit rate, so that the reader's own sums are checked.
inline std::string Frame(unsigned char b1, unsigned char b2, std::size_t length) {
  std::string f(length, '\0');
  f[0] = static_cast<char>(0xFF);
  f[1] = static_cast<char>(b1);
  f[2] = static_cast<char>(b2);
  return f;
}

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417 bytes a frame, 418 with padding.
inline std::string Mp3Frames(int n, bool padded = false) {
  std::string out;
  for (int i = 0; i < n; ++i) out += padded ? Frame(0xFB, 0x92, 418) : Frame(0xFB, 0x90, 417);
  return out;
}

// An ID3v2.4 tag whose body has the given length (7 bits a byte); footer adds the ten-byte footer.
inline std::string Id3(std::uint32_t length, bool footer = false) {
  std::string h = "ID3";
  h += '\x04';
  h += '\0';
  h += static_cast<char>(footer ? 0x10 : 0);
  for (int shift : {21, 14, 7, 0}) h += static_cast<char>(length >> shift & 0x7F);
  return h + std::string(length, 'T') + (footer ? "3DI" + std::string(7, '\0') : "");
}

}  // namespace fixtures
