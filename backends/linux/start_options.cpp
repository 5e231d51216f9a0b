#include "backends/linux/start_options.h"

#include <cctype>
#include <cstring>

#include "startup/command_line.h"

namespace plat::linux_start {

namespace {

// The cast matters: isxdigit is undefined for negative values, which a plain char can hold.
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits of the given base, at most 32 bits; none for an empty text or another character.
std::optional<std::uint64_t> Digits(const std::string& text, int base) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (base == 16 ? !IsHexDigit(c) : !IsDigit(c)) return std::nullopt;
    // Letters count on from ten in either case: 'f' and 'F' both give 15.
    const int digit = IsDigit(c) ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Tested after every digit, so the next multiplication starts from at most 32 bits and cannot
    // overflow 64. 4294967295 passes and 4294967296 gives none.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return value;
}

bool HasHexPrefix(const std::string& text) {
  // At least one character must follow the prefix; a bare "0x" is then read as decimal and refused
  // at the 'x'.
  return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

std::string Trimmed(const std::string& text) {
  const std::size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const std::size_t b = text.find_last_not_of(" \t");
  return text.substr(a, b - a + 1);
}

bool IsOption(const std::string& arg, const char* name) { return arg == std::string("-") + name || arg == std::string("--") + name; }

// Nothing is quoted, so an argument that contains blanks can no longer be told from several
// arguments.
std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) text += ' ';
    text += args[i];
  }
  return text;
}

// "/p 0x200001" becomes "/p 2097153": the mode table reads decimal handles (and &H forms).
std::string WithDecimalPreviewHandle(const std::string& text) {
  // Text that is not a preview call, or whose handle is not valid hexadecimal, comes back
  // unchanged and is left to the mode table.
  if (brisalo::ModeLetter(text) != "P") return text;
  const std::string handle = brisalo::HandleText(text);
  const std::string id = Trimmed(handle);
  if (!HasHexPrefix(id)) return text;
  const auto value = Digits(id.substr(2), 16);
  if (!value) return text;
  // The untrimmed handle's length is cut off the end, so the handle must be the tail of the text;
  // everything before it is kept as typed.
  return text.substr(0, text.size() - handle.size()) + std::to_string(*value);
}

}  // namespace

std::optional<std::uint32_t> WindowId(const std::string& text) {
  const std::string t = Trimmed(text);
  // The prefix alone chooses the base: "0x1F" and "31" both give 31, while "1F" gives none.
  const auto value = HasHexPrefix(t) ? Digits(t.substr(2), 16) : Digits(t, 10);
  if (!value || *value == 0) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

namespace {

bool IsModeLetter(char c) { return std::strchr("sScCpPaA", c) != nullptr && c != '\0'; }

// The Windows forms of the modes, which the mode table reads: a slash and any text whose second
// character is a mode letter (as Windows passes them: /s, /c:1234, /p 1234); with a dash, only the
// letter alone or followed by its handle (-s, -p 1234, -c:1234), since -sync or -fps are options
// of a Unix command, not a mode.
bool IsModeForm(const std::string& arg) {
  if (arg.size() < 2 || !IsModeLetter(arg[1])) return false;
  if (arg[0] == '/') return true;
  if (arg[0] != '-') return false;
  return arg.size() == 2 || arg[2] == ':' || arg[2] == ' ' || arg[2] == '\t' || IsDigit(arg[2]);
}

// Text that a Unix command takes for an option: a dash and something, and on the slash side any
// slash form whose letter is no mode (/x would otherwise end without a word).
bool LooksLikeOption(const std::string& arg) {
  return arg.size() >= 2 && (arg[0] == '-' || arg[0] == '/');
}

Start Unknown(const std::string& arg) {
  Start start;
  start.kind = Kind::kBadUsage;
  start.problem = "unknown option \"" + arg + "\"";
  return start;
}

}  // namespace

Start ReadStart(const std::vector<std::string>& args, const char* xscreensaver_window) {
  Start start;
  if (!args.empty() && (IsOption(args[0], "help") || args[0] == "-h")) {
    start.kind = Kind::kHelp;
    return start;
  }
  if (!args.empty() && IsOption(args[0], "version")) {
    start.kind = Kind::kVersion;
    return start;
  }
  if (!args.empty() && IsOption(args[0], "xscreensaver-add")) {
    start.kind = Kind::kXScreenSaverAdd;
    return start;
  }
  const bool mode_form = !args.empty() && IsModeForm(args[0]);

  // The hack options, in any order; with a mode form first, the rest is its handle text.
  bool root = false;
  std::optional<std::uint32_t> given;
  for (std::size_t i = 0; i < args.size() && !mode_form; ++i) {
    const std::string& a = args[i];
    if (IsOption(a, "root")) {
      root = true;
    } else if (IsOption(a, "window-id") || a.rfind("--window-id=", 0) == 0 || a.rfind("-window-id=", 0) == 0) {
      const std::size_t eq = a.find('=');
      const bool inline_value = eq != std::string::npos;
      if (!inline_value && i + 1 >= args.size()) {
        start.kind = Kind::kBadUsage;
        start.problem = "--window-id needs a window id";
        return start;
      }
      const std::string value = inline_value ? a.substr(eq + 1) : args[++i];
      given = WindowId(value);
      if (!given) {
        start.kind = Kind::kBadUsage;
        start.problem = "not a window id: \"" + value + "\"";
        return start;
      }
    } else if (LooksLikeOption(a)) {
      return Unknown(a);
    }
  }
  if (given) {
    start.kind = Kind::kHack;
    start.window = *given;
    return start;
  }

  // The daemon names its window in the variable (in hexadecimal) and may start the hack with
  // --root, with the saver's own /s, or with nothing at all. The other modes keep their meaning.
  const std::string text = Joined(args);
  const std::optional<std::uint32_t> daemon_window =
      xscreensaver_window ? WindowId(xscreensaver_window) : std::nullopt;
  if (daemon_window && (root || args.empty() || brisalo::ModeLetter(text) == "S")) {
    start.kind = Kind::kHack;
    start.window = *daemon_window;
    return start;
  }
  if (root) {
    start.kind = Kind::kHack;
    start.window = 0;
    return start;
  }
  start.argument_text = WithDecimalPreviewHandle(text);
  return start;
}

std::string UsageText() {
  return "Usage: brisalo [MODE]\n"
         "Growing trees on the screen, with music.\n"
         "\n"
         "Modes:\n"
         "  /s                  run the screen saver full screen; a key, a click or moving the\n"
         "                      mouse ends it\n"
         "  /c                  open the settings dialog (music: none, audio CD, MP3 or WAV file)\n"
         "  /p ID               show the preview inside the X window ID (decimal, or hex with 0x)\n"
         "  (none)              the screen saver\n"
         "\n"
         "As an XScreenSaver hack (the daemon handles input and locking):\n"
         "  --root, -root       draw in the window XScreenSaver gives (XSCREENSAVER_WINDOW),\n"
         "                      else in the root window\n"
         "  --window-id ID      draw in the X window ID (decimal, or hex with 0x)\n"
         "  --xscreensaver-add  add brisalo to your list of screen savers (~/.xscreensaver),\n"
         "                      which xscreensaver-settings shows\n"
         "\n"
         "  --help              show this text\n"
         "  --version           show the version\n";
}

}  // namespace plat::linux_start
