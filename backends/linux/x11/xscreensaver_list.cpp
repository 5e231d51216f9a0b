#include "backends/linux/x11/xscreensaver_list.h"

#include <vector>

namespace plat::linux_xss {

namespace {

struct Line {
  std::size_t begin, end;  // [begin, end) of the text, without the line feed
};

std::vector<Line> LinesOf(const std::string& text) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t nl = text.find('\n', at);
    const std::size_t end = nl == std::string::npos ? text.size() : nl;
    lines.push_back({at, end});
    at = end + 1;
  }
  return lines;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line without the blanks at its end.
std::string Trimmed(const std::string& text, Line l) {
  std::size_t e = l.end;
  while (e > l.begin && Blank(text[e - 1])) --e;
  return text.substr(l.begin, e - l.begin);
}

bool Continues(const std::string& text, Line l) {
  const std::string t = Trimmed(text, l);
  return !t.empty() && t.back() == '\\';
}

// The programs resource: its first and last line. A key starts a line that no continuation
// joins to the one before; comments start with # or !.
struct Block {
  std::size_t first, last;
  std::size_t value_at;  // where the value starts in the first line
};

std::optional<Block> FindPrograms(const std::string& text, const std::vector<Line>& lines, const std::string& key) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && Continues(text, lines[i - 1])) continue;
    std::size_t p = lines[i].begin;
    while (p < lines[i].end && Blank(text[p])) ++p;
    if (text.compare(p, key.size(), key) != 0) continue;
    std::size_t q = p + key.size();
    while (q < lines[i].end && Blank(text[q])) ++q;
    if (q >= lines[i].end || text[q] != ':') continue;
    std::size_t last = i;
    while (last + 1 < lines.size() && Continues(text, lines[last])) ++last;
    return Block{i, last, q + 1};
  }
  return std::nullopt;
}

// The value as the resource reader joins it: continuations removed.
std::string Value(const std::string& text, const std::vector<Line>& lines, const Block& b) {
  std::string value;
  for (std::size_t i = b.first; i <= b.last; ++i) {
    std::string part = i == b.first ? text.substr(b.value_at, lines[i].end - b.value_at) : text.substr(lines[i].begin, lines[i].end - lines[i].begin);
    const std::string t = Trimmed(part, {0, part.size()});
    value += i < b.last && !t.empty() && t.back() == '\\' ? t.substr(0, t.size() - 1) : part;
  }
  return value;
}

// The first word of an entry's command: after the "-" of a disabled entry, a visual ("GL:") and
// a label in quotes.
std::string CommandWord(const std::string& entry) {
  std::size_t p = 0;
  auto skip_blanks = [&] {
    while (p < entry.size() && Blank(entry[p])) ++p;
  };
  skip_blanks();
  if (p < entry.size() && entry[p] == '-') ++p;
  for (;;) {
    skip_blanks();
    if (p < entry.size() && entry[p] == '"') {
      const std::size_t close = entry.find('"', p + 1);
      p = close == std::string::npos ? entry.size() : close + 1;
      continue;
    }
    std::size_t e = p;
    while (e < entry.size() && !Blank(entry[e])) ++e;
    const std::string word = entry.substr(p, e - p);
    if (!word.empty() && word.back() == ':') {
      p = e;
      continue;
    }
    return word;
  }
}

std::string EntryLine(const std::string& command) { return "\t\t\t\t" + command + "\t\t\t\t    \\n\n"; }

// The block's last line joined to the entry that follows it: a separator of entries (\n) where it
// has none, then the continuation.
std::string Joined(std::string last) {
  const std::size_t e = last.find_last_not_of(" \t\r");
  last.erase(e == std::string::npos ? 0 : e + 1);
  const bool separated = last.size() >= 2 && last.compare(last.size() - 2, 2, "\\n") == 0;
  const bool empty_value = !last.empty() && last.back() == ':';
  return last + (separated || empty_value ? "" : " \\n") + "\\\n";
}

std::optional<std::string> Appended(const std::string& text, const std::string& key, const std::string& command) {
  const std::vector<Line> lines = LinesOf(text);
  const std::optional<Block> b = FindPrograms(text, lines, key);
  if (!b) return std::nullopt;
  const Line last = lines[b->last];
  std::string out = text.substr(0, last.begin);
  out += Joined(text.substr(last.begin, last.end - last.begin));
  out += EntryLine(command);
  if (last.end < text.size()) out += text.substr(last.end + 1);
  return out;
}

}  // namespace

bool ListsProgram(const std::string& init_file, const std::string& program) {
  const std::vector<Line> lines = LinesOf(init_file);
  const std::optional<Block> b = FindPrograms(init_file, lines, "programs");
  if (!b) return false;
  const std::string value = Value(init_file, lines, *b);
  std::size_t at = 0;
  while (at <= value.size()) {
    std::size_t sep = value.find("\\n", at);
    if (sep == std::string::npos) sep = value.size();
    std::string word = CommandWord(value.substr(at, sep - at));
    const std::size_t slash = word.rfind('/');
    if (slash != std::string::npos) word = word.substr(slash + 1);
    if (word == program) return true;
    at = sep + 2;
  }
  return false;
}

std::optional<std::string> WithEntryAdded(const std::string& init_file, const std::string& command) {
  return Appended(init_file, "programs", command);
}

std::optional<std::string> ListFromDefaults(const std::string& app_defaults, const std::string& command) {
  const std::vector<Line> lines = LinesOf(app_defaults);
  const std::optional<Block> b = FindPrograms(app_defaults, lines, "*programs");
  if (!b) return std::nullopt;
  // The defaults' lines as they are, the "*" of the key dropped.
  const std::size_t star = app_defaults.find('*', lines[b->first].begin);
  const std::string list = app_defaults.substr(star + 1, lines[b->last].end - star - 1) + "\n";
  return Appended(list, "programs", command);
}

}  // namespace plat::linux_xss
