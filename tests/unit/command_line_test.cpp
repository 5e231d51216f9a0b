/*
 * Checks how a full command line is split into program path and arguments, and how the program's
 * folder is taken from its path. Both tests walk a table of inputs and expected results.
 */
#include "runtime/command_line.h"

#include <gtest/gtest.h>

namespace {

// The second field is the expected result, which in the folder test is a folder.
struct Case {
  const char* full;
  const char* argument_text;
};

TEST(ArgumentText, SkipsTheProgramPathAndTheBlanksAfterIt) {
  const Case cases[] = {
      {"C:\\Windows\\Brisalo.scr /s", "/s"},
      {"\"C:\\Program Files\\Brisalo\\Brisalo.scr\" /p 1234", "/p 1234"},
      {"\"C:\\Program Files\\Brisalo.scr\"/c:99", "/c:99"},  // no blank after the closing quote
      {"Brisalo.scr \t  /S  ", "/S  "},                      // trailing blanks stay
      {"Brisalo.scr", ""},
      {"\"C:\\a b\\Brisalo.scr\"", ""},
      {"\"C:\\unterminated quote /s", ""},  // the quote runs to the end: all of it is the path
      {"", ""},
      {"x.scr /a 12 34", "/a 12 34"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::ArgumentText(c.full), c.argument_text) << c.full;
}

TEST(ProgramFolderOf, KeepsTheBackslashOfADriveRootOnly) {
  const Case cases[] = {
      {"C:\\Windows\\Brisalo.scr", "C:\\Windows"},
      {"C:\\Brisalo.scr", "C:\\"},
      {"D:\\Tools\\Savers\\Brisalo.scr", "D:\\Tools\\Savers"},
      {"\\\\server\\share\\Brisalo.scr", "\\\\server\\share"},
      {"Brisalo.scr", ""},
  };
  // Printing the input names the failing row, and the remaining rows still run.
  for (const Case& c : cases) EXPECT_EQ(plat::ProgramFolderOf(c.full), c.argument_text) << c.full;
}

}  // namespace
