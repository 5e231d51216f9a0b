// The Linux program's options read before the mode table: the hack options of XScreenSaver,
// --help and --version, and preview handles in hexadecimal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/linux/start_options.h"

using plat::linux_start::Kind;
using plat::linux_start::ReadStart;
using plat::linux_start::WindowId;

namespace {

struct Row {
  std::vector<std::string> args;
  const char* variable;  // XSCREENSAVER_WINDOW, null when unset
  Kind kind;
  std::uint32_t window;      // for a hack
  const char* argument_text;  // for the mode table
};

std::string Describe(const Row& r) {
  std::string text = "args:";
  for (const auto& a : r.args) text += " [" + a + "]";
  return text + " variable: " + (r.variable ? r.variable : "(unset)");
}

TEST(StartOptions, Table) {
  const Row rows[] = {
      // The mode table's own command lines pass through unchanged.
      {{}, nullptr, Kind::kModes, 0, ""},
      {{"/s"}, nullptr, Kind::kModes, 0, "/s"},
      {{"/c"}, nullptr, Kind::kModes, 0, "/c"},
      {{"/p", "123"}, nullptr, Kind::kModes, 0, "/p 123"},
      {{"-s"}, nullptr, Kind::kModes, 0, "-s"},
      {{"/c:1234"}, nullptr, Kind::kModes, 0, "/c:1234"},
      {{"-p", "-5"}, nullptr, Kind::kModes, 0, "-p -5"},           // a mode's handle is its own text
      {{"/s", "--fps"}, nullptr, Kind::kModes, 0, "/s --fps"},      // only the letter counts after /s
      {{"/sxyz"}, nullptr, Kind::kModes, 0, "/sxyz"},
      {{"-c1234"}, nullptr, Kind::kModes, 0, "-c1234"},
      {{"xs"}, nullptr, Kind::kModes, 0, "xs"},                     // no option: the mode table's
      {{"s"}, nullptr, Kind::kModes, 0, "s"},
      {{"-"}, nullptr, Kind::kModes, 0, "-"},
      {{"/"}, nullptr, Kind::kModes, 0, "/"},
      // Preview handles as xwininfo and XScreenSaver write them.
      {{"/p", "0x200001"}, nullptr, Kind::kModes, 0, "/p 2097153"},
      {{"/P", "0XaBc"}, nullptr, Kind::kModes, 0, "/P 2748"},
      {{"/p:0x10"}, nullptr, Kind::kModes, 0, "/p:16"},
      {{"/p", "0x"}, nullptr, Kind::kModes, 0, "/p 0x"},                      // no digits: as it was
      {{"/p", "0x1FFFFFFFF"}, nullptr, Kind::kModes, 0, "/p 0x1FFFFFFFF"},    // beyond 32 bits: as it was
      {{"/p", "0x12g"}, nullptr, Kind::kModes, 0, "/p 0x12g"},
      {{"/c", "0x10"}, nullptr, Kind::kModes, 0, "/c 0x10"},                  // only the preview's handle
      // Help and version, first on the line.
      {{"--help"}, nullptr, Kind::kHelp, 0, ""},
      {{"-help"}, nullptr, Kind::kHelp, 0, ""},
      {{"-h"}, nullptr, Kind::kHelp, 0, ""},
      {{"--version"}, nullptr, Kind::kVersion, 0, ""},
      {{"-version"}, "0x10", Kind::kVersion, 0, ""},
      {{"--xscreensaver-add"}, "0x10", Kind::kXScreenSaverAdd, 0, ""},
      // The hack options.
      {{"--root"}, nullptr, Kind::kHack, 0, ""},
      {{"-root"}, nullptr, Kind::kHack, 0, ""},
      {{"--window-id", "0x400008"}, nullptr, Kind::kHack, 0x400008, ""},
      {{"-window-id", "4194312"}, nullptr, Kind::kHack, 4194312, ""},
      {{"--window-id=0x20"}, nullptr, Kind::kHack, 0x20, ""},
      // The daemon's window: with --root, with /s and alone; an explicit id wins.
      {{"--root"}, "0x600008", Kind::kHack, 0x600008, ""},
      {{}, "0x600008", Kind::kHack, 0x600008, ""},
      {{"/s"}, "0x600008", Kind::kHack, 0x600008, ""},
      {{"--window-id", "0x30"}, "0x600008", Kind::kHack, 0x30, ""},
      {{"-root"}, "6291464", Kind::kHack, 6291464, ""},
      // The other modes keep their meaning under a daemon; an unusable variable is ignored.
      {{"/c"}, "0x600008", Kind::kModes, 0, "/c"},
      {{"/p", "0x20"}, "0x600008", Kind::kModes, 0, "/p 32"},
      {{}, "", Kind::kModes, 0, ""},
      {{}, "window", Kind::kModes, 0, ""},
      {{"--root"}, "nonsense", Kind::kHack, 0, ""},
      // Options the program cannot follow.
      {{"--window-id"}, nullptr, Kind::kBadUsage, 0, ""},
      {{"--window-id", "0"}, nullptr, Kind::kBadUsage, 0, ""},
      {{"--window-id", "fred"}, nullptr, Kind::kBadUsage, 0, ""},
      {{"--window-id", "0x100000000"}, nullptr, Kind::kBadUsage, 0, ""},
      {{"--root", "--window-id", "-1"}, nullptr, Kind::kBadUsage, 0, ""},
      // Unknown options, as a Unix command takes them; slash forms whose letter is no mode.
      {{"--bogus"}, nullptr, Kind::kBadUsage, 0, ""},
      {{"--window"}, nullptr, Kind::kBadUsage, 0, ""},
      {{"-fps"}, nullptr, Kind::kBadUsage, 0, ""},
      {{"-sync"}, nullptr, Kind::kBadUsage, 0, ""},
      {{"-S-"}, nullptr, Kind::kBadUsage, 0, ""},
      {{"/x"}, nullptr, Kind::kBadUsage, 0, ""},
      {{"/x", "y"}, nullptr, Kind::kBadUsage, 0, ""},
      {{"/q"}, "0x600008", Kind::kBadUsage, 0, ""},
      {{"/\xef\xbd\x93"}, nullptr, Kind::kBadUsage, 0, ""},  // a full-width s is no letter
      {{"--root", "--fps"}, "0x600008", Kind::kBadUsage, 0, ""},
      {{"--fps", "--window-id", "0x20"}, nullptr, Kind::kBadUsage, 0, ""},
      {{"xs", "--bogus"}, nullptr, Kind::kBadUsage, 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Describe(r));
    const auto start = ReadStart(r.args, r.variable);
    EXPECT_EQ(start.kind, r.kind);
    if (r.kind == Kind::kHack) EXPECT_EQ(start.window, r.window);
    if (r.kind == Kind::kModes) EXPECT_EQ(start.argument_text, r.argument_text);
    if (r.kind == Kind::kBadUsage) EXPECT_FALSE(start.problem.empty());
    if (r.kind == Kind::kBadUsage && r.args[0].rfind("--window-id", 0) != 0 && r.args.size() == 1)
      EXPECT_NE(start.problem.find(r.args[0]), std::string::npos) << "the problem names the option";
  }
}

TEST(StartOptions, WindowIds) {
  EXPECT_EQ(WindowId("0x1"), 1u);
  EXPECT_EQ(WindowId(" 0xFFFFFFFF "), 0xFFFFFFFFu);
  EXPECT_EQ(WindowId("4294967295"), 0xFFFFFFFFu);
  EXPECT_FALSE(WindowId("4294967296"));
  EXPECT_FALSE(WindowId("0x"));
  EXPECT_FALSE(WindowId(""));
  EXPECT_FALSE(WindowId("0"));
  EXPECT_FALSE(WindowId("0x0"));
  EXPECT_FALSE(WindowId("+5"));
  EXPECT_FALSE(WindowId("12a"));
  EXPECT_FALSE(WindowId("0x000000000000000000001"));  // too long to be an id
}

}  // namespace
