// The file-open description both backends give their system's chooser: the exact fields of the
// 76-byte structure, and the filter's parts as its NULs divide them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/shared/file_chooser.h"

namespace {

TEST(FileChooser, DescriptionFields) {
  static const char kFilter[] = "BGMﾌｧｲﾙ (MP3 WAV)\0*.MP3;*.WAV\0\0";
  const auto d = plat::chooser::Describe("C:\\Start", {"BGMﾌｧｲﾙ (MP3 WAV)", "*.MP3;*.WAV"}, "ﾌｧｲﾙを開く");
  EXPECT_EQ(d.struct_size, 76u);
  EXPECT_EQ(d.filter, std::string(kFilter, sizeof kFilter - 1));
  EXPECT_EQ(d.max_file, 32768u);
  EXPECT_EQ(d.max_file_title, 256u);
  EXPECT_EQ(d.initial_dir, "C:\\Start");
  EXPECT_EQ(d.title, "ﾌｧｲﾙを開く");
  // OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY
  EXPECT_EQ(d.flags, 0x1804u);
}

TEST(FileChooser, FilterParts) {
  using V = std::vector<std::string>;
  struct Row {
    std::string filter;
    V parts;
  };
  const Row rows[] = {
      {std::string("a\0*.x\0\0", 7), V{"a", "*.x"}},
      {std::string("a\0*.x\0b\0*.y\0\0", 13), V{"a", "*.x", "b", "*.y"}},
      {std::string("a\0\0b\0", 5), V{"a"}},  // two NULs end the list
      {"a", V{"a"}},                       // no NUL at all
      {"", V{}},
  };
  for (const Row& r : rows) EXPECT_EQ(plat::chooser::FilterParts(r.filter), r.parts);
}

}  // namespace
