// The Linux program's entry in XScreenSaver's list: found in the forms the daemon and its
// settings write, appended at the end with every other byte kept.
#include <gtest/gtest.h>

#include <string>

#include "backends/linux/x11/xscreensaver_list.h"

using plat::linux_xss::ListFromDefaults;
using plat::linux_xss::ListsProgram;
using plat::linux_xss::WithEntryAdded;

namespace {

const std::string kEntry = "\t\t\t\tbrisalo --root\t\t\t\t    \\n\n";

TEST(XScreenSaverList, FindsTheProgramInTheFormsEntriesTake) {
  const struct {
    const char* file;
    bool listed;
  } rows[] = {
      {"programs: brisalo --root \\n\n", true},
      {"programs:\t\\\n\t\tmaze -root \\n\\\n\t\tbrisalo --root\t\\n\n", true},
      {"programs: \\\n- GL:\t\tbrisalo --root \\n\\\n  maze -root \\n\n", true},          // disabled, with a visual
      {"programs: \\\n  \"Trees\" /usr/bin/brisalo -root \\n\n", true},                   // a label, a full path
      {"programs: \\\n  maze -root \\n\\\n  brisalo2 --root \\n\n", false},
      {"programs: \\\n  maze -root -title brisalo \\n\n", false},                         // an argument, not the command
      {"# programs: brisalo --root \\n\nprograms: maze -root \\n\n", false},               // a comment
      {"textProgram: fortune \\\nprograms: brisalo\nprograms: maze \\n\n", false},          // a continued value, then the key
      {"mode: one\n", false},
  };
  for (const auto& r : rows) EXPECT_EQ(ListsProgram(r.file, "brisalo"), r.listed) << r.file;
}

TEST(XScreenSaverList, AppendsAtTheEndKeepingEveryOtherByte) {
  const struct {
    std::string before, after;
  } rows[] = {
      // As xscreensaver-settings writes it: the last entry gains the continuation only.
      {"# comment\nmode:\t\tone\nselected:\t1\nprograms:\t\t\t\t\\\n\t\t\t\tmaze -root\t\t\\n\\\n- GL:\t\t\t\tsproingies -root\t\\n\n\n\npointerHysteresis: 10\n",
       "# comment\nmode:\t\tone\nselected:\t1\nprograms:\t\t\t\t\\\n\t\t\t\tmaze -root\t\t\\n\\\n- GL:\t\t\t\tsproingies -root\t\\n\\\n" + kEntry + "\n\npointerHysteresis: 10\n"},
      // One line, with and without its separator; blanks at the end of the line go.
      {"programs: maze -root \\n  \nlock: False\n", "programs: maze -root \\n\\\n" + kEntry + "lock: False\n"},
      {"programs: maze -root", "programs: maze -root \\n\\\n" + kEntry},
      // An empty list; the last line of the file without its line feed.
      {"programs:\nmode: one", "programs:\\\n" + kEntry + "mode: one"},
  };
  for (const auto& r : rows) {
    const auto added = WithEntryAdded(r.before, "brisalo --root");
    ASSERT_TRUE(added) << r.before;
    EXPECT_EQ(*added, r.after);
    EXPECT_TRUE(ListsProgram(*added, "brisalo")) << *added;
  }
  EXPECT_FALSE(WithEntryAdded("mode: one\n", "brisalo --root"));
}

TEST(XScreenSaverList, TheSystemsListAsTheUsersOwn) {
  const std::string defaults =
      "! comment\n*mode:\t\t\trandom\n*programs:\t\t\t\t\\\n\t\t\t\tmaze --root\t\t\\n\\\n- GL: \t\t\t\tsuperquadrics --root\t\\n\n\n\n*pointerHysteresis: 10\n";
  const auto list = ListFromDefaults(defaults, "brisalo --root");
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, "programs:\t\t\t\t\\\n\t\t\t\tmaze --root\t\t\\n\\\n- GL: \t\t\t\tsuperquadrics --root\t\\n\\\n" + kEntry);
  EXPECT_FALSE(ListFromDefaults("*mode: random\n", "brisalo --root"));
}

}  // namespace
