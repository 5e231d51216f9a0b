#include "backends/shared/ini_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace plat::ini {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string TrimEnd(const std::string& s) {
  std::size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return s.substr(0, e);
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Names compare with ASCII letters folded; the second byte of a double-byte character is never
// a letter, whatever its value.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  bool trail = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (trail) {
      if (a[i] != b[i]) return false;
      trail = false;
      continue;
    }
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    trail = IsLeadByte(static_cast<unsigned char>(a[i]));
  }
  return true;
}

std::string Unquote(const std::string& v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// One line of the text: where it starts, its content (without the line end) and its line end.
struct Line {
  std::size_t begin = 0;
  std::string content;
  std::string end;  // "\r\n", "\n" or "" (the last line without one)
};

std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    Line line;
    line.begin = pos;
    if (nl == std::string::npos) {
      line.content = text.substr(pos);
      pos = text.size();
    } else {
      line.content = text.substr(pos, nl - pos);
      line.end = "\n";
      if (!line.content.empty() && line.content.back() == '\r') {
        line.content.pop_back();
        line.end = "\r\n";
      }
      pos = nl + 1;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The section a header line names, or none when the line is no header: "[" first, then the name
// up to the last "]" (a "]" that is the second byte of a character does not count).
std::optional<std::string> SectionName(const std::string& content) {
  const std::string t = Trim(content);
  if (t.empty() || t[0] != '[') return std::nullopt;
  std::size_t close = std::string::npos;
  bool trail = false;
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (trail) {
      trail = false;
      continue;
    }
    if (t[i] == ']') close = i;
    trail = IsLeadByte(static_cast<unsigned char>(t[i]));
  }
  if (close == std::string::npos) return std::nullopt;
  return Trim(t.substr(1, close - 1));
}

bool IsComment(const std::string& content) {
  const std::string t = Trim(content);
  return !t.empty() && t[0] == ';';
}

// The key a line sets: the text before its first "=", trimmed; none for lines without "=".
std::optional<std::string> KeyName(const std::string& content) {
  if (IsComment(content)) return std::nullopt;
  const std::size_t eq = content.find('=');
  if (eq == std::string::npos) return std::nullopt;
  return Trim(content.substr(0, eq));
}

// The lines [first, last) of the first section with this name, first being its header.
struct SectionSpan {
  std::size_t header = 0, end = 0;
};

std::optional<SectionSpan> FindSection(const std::vector<Line>& lines, const std::string& section) {
  const std::string want = Trim(section);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto name = SectionName(lines[i].content);
    if (!name || !SameName(*name, want)) continue;
    std::size_t j = i + 1;
    while (j < lines.size() && !SectionName(lines[j].content)) ++j;
    return SectionSpan{i, j};
  }
  return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<Line>& lines, const SectionSpan& span, const std::string& key) {
  const std::string want = Trim(key);
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    const auto name = KeyName(lines[i].content);
    if (name && SameName(*name, want)) return i;
  }
  return std::nullopt;
}

std::string Join(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) out += l.content + l.end;
  return out;
}

}  // namespace

std::optional<std::string> FindValue(const std::string& text, const std::string& section, const std::string& key) {
  const std::vector<Line> lines = SplitLines(text);
  const auto span = FindSection(lines, section);
  if (!span) return std::nullopt;
  const auto at = FindKey(lines, *span, key);
  if (!at) return std::nullopt;
  const std::string& content = lines[*at].content;
  return Unquote(Trim(content.substr(content.find('=') + 1)));
}

std::string DefaultValue(const std::string& value) { return Unquote(TrimEnd(value)); }

std::string SetValue(const std::string& text, const std::string& section, const std::string& key,
                     const std::string& value) {
  std::vector<Line> lines = SplitLines(text);
  const std::string new_key = Trim(key);
  const auto span = FindSection(lines, section);
  if (span) {
    if (const auto at = FindKey(lines, *span, key)) {
      Line& l = lines[*at];
      l.content = *KeyName(l.content) + "=" + value;
      l.end = "\r\n";
      return Join(lines);
    }
    // After the last line of the section that is not blank: blank lines that part it from the
    // next section stay where they are.
    std::size_t after = span->end;
    while (after > span->header + 1 && Trim(lines[after - 1].content).empty()) --after;
    if (lines[after - 1].end.empty()) lines[after - 1].end = "\r\n";
    Line added;
    added.content = new_key + "=" + value;
    added.end = "\r\n";
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after), added);
    return Join(lines);
  }
  if (!lines.empty() && lines.back().end.empty()) lines.back().end = "\r\n";
  return Join(lines) + "[" + Trim(section) + "]\r\n" + new_key + "=" + value + "\r\n";
}

std::string CutForBuffer(const std::string& bytes, std::uint32_t size) {
  if (size == 0) return std::string();
  if (bytes.size() <= size - 1) return bytes;
  return bytes.substr(0, size - 1);
}

bool IsUtf8(const std::string& bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    std::size_t more = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      more = 1, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + more >= n) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      const unsigned char t = static_cast<unsigned char>(bytes[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    const std::uint32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

std::string AsCp932Text(const std::string& file_bytes, const Codec& codec) {
  static const std::string kMark = "\xEF\xBB\xBF";
  if (file_bytes.compare(0, kMark.size(), kMark) == 0) {
    const std::string text = file_bytes.substr(kMark.size());
    // A NUL would end the text in the conversion; the file is then taken as it is after the mark.
    return text.find('\0') == std::string::npos ? codec.to_cp932(text) : text;
  }
  const bool beyond_ascii = std::any_of(file_bytes.begin(), file_bytes.end(),
                                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (beyond_ascii && file_bytes.find('\0') == std::string::npos && IsUtf8(file_bytes))
    return codec.to_cp932(file_bytes);
  return file_bytes;
}

namespace {

// Texts end at their first NUL, as they would in the system's string arguments.
std::string CText(const std::string& s) { return s.substr(0, s.find('\0')); }

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// A text that does not come back unchanged (an emoji, a wave dash that returns as a full-width
// tilde) would be stored as something else.
bool SurvivesCp932(const std::string& utf8, const Codec& codec) {
  const std::string text = CText(utf8);
  return codec.from_cp932(codec.to_cp932(text)) == text;
}

}  // namespace

std::string ReadProfileValue(const std::optional<std::string>& file_bytes, const std::string& section,
                             const std::string& key, const std::string& default_value, std::uint32_t size,
                             const Codec& codec, std::uint32_t& copied) {
  std::optional<std::string> value;
  if (file_bytes) value = FindValue(AsCp932Text(*file_bytes, codec), codec.to_cp932(CText(section)), codec.to_cp932(CText(key)));
  const std::string bytes = CutForBuffer(value ? *value : DefaultValue(codec.to_cp932(CText(default_value))), size);
  copied = static_cast<std::uint32_t>(bytes.size());
  return codec.from_cp932(CText(bytes));
}

std::optional<std::string> WriteProfileValue(const std::string& file_bytes, const std::string& section,
                                             const std::string& key, const std::string& value,
                                             const Codec& codec) {
  // Checked on the whole text: a break behind a NUL is refused too, as a caller's mistake.
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return std::nullopt;
  const std::string s = CText(section), k = CText(key), v = CText(value);
  if (!SurvivesCp932(s, codec) || !SurvivesCp932(k, codec) || !SurvivesCp932(v, codec)) return std::nullopt;
  return SetValue(AsCp932Text(file_bytes, codec), codec.to_cp932(s), codec.to_cp932(k), codec.to_cp932(v));
}

}  // namespace plat::ini
