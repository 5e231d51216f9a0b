// The settings file's logic: LoadSettings and its corrections, the read and write wrappers,
// FileExists and DirectoryOf, against the recording profile fake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/settings.h"
#include "tests/fake/fake_platform.h"
#include "tests/fake/profile_fake.h"

using fake::Profile;
using fake::S;

namespace {

// These tests drive the settings code against a fake platform that holds ini files in memory,
// lists the paths that can be opened and records each call as text. A typical case fills the fake,
// runs the code, then compares both the resulting fields and the recorded calls, so the order of
// reads, their buffer sizes and the absence of writes are checked too. The fixture points the
// program folder at the folder of this ini path; the two must agree, or values put there would not
// be read. The later plain tests call the wrappers directly and reset the fake themselves.
const std::string kWinIni = "C:\\Brisalo\\Brisalo.ini";

struct SettingsTest : ::testing::Test {
  // GoogleTest calls this once per test. The table loops call it again for each row, because they
  // count recorded calls and expect fields to start from their defaults; without it one row's
  // files and calls would leak into the next.
  void SetUp() override {
    fake::Reset();
    S().program_folder = "C:\\Brisalo";
    settings = brisalo::Settings();
  }
  // Puts a value into the settings file the program reads.
  static void Put(const std::string& key, const std::string& value) {
    Profile().files[kWinIni]["Section"][key] = value;
  }
  brisalo::Settings settings;
};

TEST_F(SettingsTest, NoSettingsFileGivesDefaultsAndTheProgramFolder) {
  brisalo::LoadSettings(settings);
  EXPECT_EQ(settings.BgmMode, 0);
  EXPECT_EQ(settings.BgmRepeat, 0);
  EXPECT_EQ(settings.BgmFile, "");
  EXPECT_EQ(settings.BgmDir, "C:\\Brisalo");
  // The file is read once; then three keys, in order, each with an empty default and a buffer
  // for 1,024 bytes and the NUL.
  EXPECT_EQ(fake::Calls("ReadIniFile"), std::vector<std::string>{"ReadIniFile " + kWinIni});
  const auto reads = fake::Calls("ReadIniString");
  ASSERT_EQ(reads.size(), 3u);
  // A recorded read is section, key, default, buffer size and file, joined by bars. The empty
  // default therefore shows as two bars in a row, and 1025 is 1,024 bytes plus the NUL.
  EXPECT_EQ(reads[0], "ReadIniString Section|BGM区分||1025|" + kWinIni);
  EXPECT_EQ(reads[1], "ReadIniString Section|BGMﾘﾋﾟｰﾄ||1025|" + kWinIni);
  EXPECT_EQ(reads[2], "ReadIniString Section|BGMﾌｧｲﾙ||1025|" + kWinIni);
  // With no music file named there is nothing to check, so no open is tried.
  EXPECT_TRUE(fake::Calls("CanOpenForReading").empty());
}

TEST_F(SettingsTest, NumberReadings) {
  struct Row {
    const char* text;
    std::int16_t expected;
  };
  // The whole text must be a number, blanks around it allowed: "2x" and "1 2" give 0, not 2 or 1.
  // Fractions round down, not towards zero, so "-0.5" gives -1. The 16-bit range is tested after
  // rounding: "32767.9" becomes 32767 and is kept, while "-32768.5" becomes -32769 and gives 0.
  const Row rows[] = {
      {" 2", 2},    {"2", 2},         {"2.9", 2},      {"-0.5", -1},     {"abc", 0},     {"40000", 0},
      {"7", 7},     {"", 0},          {" 3 ", 3},      {"1e1", 10},      {"-2.5E-1", -1},  {"-1", -1},
      {"-32768", -32768}, {"32767.9", 32767}, {"32768", 0}, {"-32768.5", 0}, {"2x", 0},     {"- 2", 0},
      {"-.5", -1},    {"1 2", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("value \"") + r.text + "\"");
    SetUp();
    // A usable music file, so that source 2 is kept and the mode shows the reading itself.
    Put("BGM区分", r.text);
    Put("BGMﾘﾋﾟｰﾄ", r.text);
    Put("BGMﾌｧｲﾙ", "D:\\Snd\\x.mp3");
    Profile().readable.insert("D:\\Snd\\x.mp3");
    brisalo::LoadSettings(settings);
    EXPECT_EQ(settings.BgmMode, r.expected);
    EXPECT_EQ(settings.BgmRepeat, r.expected);
  }
}

// Source 2 needs a file that can be opened. Without one the mode drops to 0 and the file is
// cleared, but the repeat value is kept and the chooser falls back to the program's folder.
TEST_F(SettingsTest, FileSourceWithoutAUsableFileFallsBackToNone) {
  struct Row {
    const char* name;
    bool key_present;
    const char* file;
    const char* expected_open;  // what FileExists tries; empty: no try
  };
  const Row rows[] = {
      {"key missing", false, "", ""},
      {"key empty", true, "", ""},
      {"missing file", true, "D:\\Snd\\gone.mp3", "D:\\Snd\\gone.mp3"},
      {"a folder", true, "D:\\Snd", "D:\\Snd"},
      {"trailing backslash, file missing", true, "D:\\Snd\\gone.wav\\", "D:\\Snd\\gone.wav"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    // No row names this file. It makes the "a folder" row meaningful: a readable file inside
    // D:\Snd does not make D:\Snd itself pass.
    Profile().readable.insert("D:\\Snd\\x.wav");
    Put("BGM区分", "2");
    Put("BGMﾘﾋﾟｰﾄ", "3");
    if (r.key_present) Put("BGMﾌｧｲﾙ", r.file);
    brisalo::LoadSettings(settings);
    EXPECT_EQ(settings.BgmMode, 0);
    EXPECT_EQ(settings.BgmRepeat, 3);
    EXPECT_EQ(settings.BgmFile, "");
    EXPECT_EQ(settings.BgmFileAsRead, r.file);  // for a save that chooses no file
    EXPECT_EQ(settings.BgmDir, "C:\\Brisalo");
    const auto opens = fake::Calls("CanOpenForReading");
    if (*r.expected_open) {
      ASSERT_EQ(opens.size(), 1u);
      // The trailing backslash is gone from the path tried, though BgmFileAsRead above still has
      // it.
      EXPECT_EQ(opens[0], std::string("CanOpenForReading ") + r.expected_open);
    } else {
      EXPECT_TRUE(opens.empty());
    }
    // The file key itself is not rewritten.
    EXPECT_TRUE(fake::Calls("WriteIniString").empty());
  }
}

TEST_F(SettingsTest, TheSourceDecidesWhatAMissingFileDoes) {
  struct Row {
    const char* mode;
    const char* file;
    bool readable;
    std::int16_t mode_after;
    const char* file_after;
    const char* dir_after;
  };
  // Only source 2 is corrected when the file is missing; 1 and even 7 stay. The file text is
  // cleared whatever the source, and a usable file is kept even for source 0, where it still sets
  // the chooser's folder.
  const Row rows[] = {
      {"1", "D:\\Snd\\gone.mp3", false, 1, "", "C:\\Brisalo"},
      {"1", "", false, 1, "", "C:\\Brisalo"},
      {"0", "D:\\Snd\\x.wav", true, 0, "D:\\Snd\\x.wav", "D:\\Snd"},
      {"1", "D:\\Snd\\x.wav", true, 1, "D:\\Snd\\x.wav", "D:\\Snd"},
      {"2", "D:\\Snd\\x.wav", true, 2, "D:\\Snd\\x.wav", "D:\\Snd"},
      {"7", "D:\\Snd\\gone.wav", false, 7, "", "C:\\Brisalo"},
      // Tested without its backslash, kept with it; its folder is then the file's path itself.
      {"2", "D:\\Snd\\x.wav\\", true, 2, "D:\\Snd\\x.wav\\", "D:\\Snd\\x.wav"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.mode) + " " + r.file);
    SetUp();
    Put("BGM区分", r.mode);
    Put("BGMﾌｧｲﾙ", r.file);
    if (r.readable) Profile().readable.insert("D:\\Snd\\x.wav");
    brisalo::LoadSettings(settings);
    EXPECT_EQ(settings.BgmMode, r.mode_after);
    EXPECT_EQ(settings.BgmFile, r.file_after);
    EXPECT_EQ(settings.BgmDir, r.dir_after);
  }
}

TEST_F(SettingsTest, AValueIsReadWholeHoweverLong) {
  // 140 Japanese characters take 280 bytes in code page 932.
  std::string name;
  // Each of these characters is two bytes in code page 932 and three in UTF-8, so the path has 287
  // or 427 bytes. Either fits the first buffer, hence a single read.
  for (int i = 0; i < 140; ++i) name += "曲";
  const std::string japanese = "D:\\" + name + ".mp3";
  // The fixed parts take 9 bytes, 3 for the drive and 6 for the file name, so the result has
  // exactly the asked length.
  const auto path_of = [](std::size_t bytes) { return "D:\\" + std::string(bytes - 9, 'm') + "\\x.mp3"; };
  struct Row {
    std::string path;
    std::vector<std::uint32_t> sizes;  // the buffers it is read with
  };
  // Room for text doubles from 1,024 bytes, plus one for the NUL, until a read leaves at least one
  // byte free. 1,023 bytes pass at once and 1,024 need a second read. 32,767 bytes fill the room
  // of 16,384 and first fit in 32,768, the sixth read.
  const Row rows[] = {
      {japanese, {1025}},
      {path_of(1023), {1025}},
      {path_of(1024), {1025, 2049}},  // it fills the first buffer: no telling whether it was cut
      {path_of(1200), {1025, 2049}},
      {path_of(32767), {1025, 2049, 4097, 8193, 16385, 32769}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path.size());
    SetUp();
    Profile().readable.insert(r.path);
    Put("BGM区分", "2");
    Put("BGMﾌｧｲﾙ", r.path);
    brisalo::LoadSettings(settings);
    EXPECT_EQ(settings.BgmMode, 2);
    EXPECT_EQ(settings.BgmFile, r.path);
    std::vector<std::uint32_t> sizes;
    // Picks the buffer sizes out of the recorded calls for the file key. The size follows the
    // double bar of the empty default, and stoul stops at the next bar.
    for (const std::string& call : fake::Calls("ReadIniString"))
      if (call.find("|BGMﾌｧｲﾙ|") != std::string::npos)
        sizes.push_back(static_cast<std::uint32_t>(std::stoul(call.substr(call.find("||") + 2))));
    EXPECT_EQ(sizes, r.sizes);
    const auto opens = fake::Calls("CanOpenForReading");
    // The growing reads end before the file is checked, so a cut path is never tried.
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0], "CanOpenForReading " + r.path);
  }
}

TEST_F(SettingsTest, EveryStepRunsWhenAnEarlierOneFails) {
  struct Row {
    const char* name;
    const char* failing_read;  // the key whose read fails, or ""
    const char* failing_open;  // the path whose check fails, or ""
    const char* mode;          // the stored mode
    std::int16_t mode_after, repeat_after;
    const char* file_after;
    const char* dir_after;
  };
  // A failed read leaves its own field at 0 and the later steps still run. In the first row the
  // stored "1" is lost, yet the file and its folder are set. In the last row the failed check acts
  // as a missing file, so source 2 becomes 0.
  const Row rows[] = {
      {"the mode read fails: the mode stays 0, everything after it still happens", "BGM区分", "", "1", 0, 4,
       "D:\\Snd\\x.wav", "D:\\Snd"},
      {"the repeat read fails: the repeat stays 0, the rest is read", "BGMﾘﾋﾟｰﾄ", "", "2", 2, 0, "D:\\Snd\\x.wav",
       "D:\\Snd"},
      {"the file check fails: the file counts as missing", "", "D:\\Snd\\x.wav", "2", 0, 4, "", "C:\\Brisalo"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    Profile().throw_on_read_key = r.failing_read;
    Profile().throw_on_open_path = r.failing_open;
    Put("BGM区分", r.mode);
    Put("BGMﾘﾋﾟｰﾄ", "4");
    Put("BGMﾌｧｲﾙ", "D:\\Snd\\x.wav");
    // The file is readable in every row, so in the last one only the failing check can make it
    // count as missing.
    Profile().readable.insert("D:\\Snd\\x.wav");
    brisalo::LoadSettings(settings);
    EXPECT_EQ(settings.BgmMode, r.mode_after);
    EXPECT_EQ(settings.BgmRepeat, r.repeat_after);
    EXPECT_EQ(settings.BgmFile, r.file_after);
    EXPECT_EQ(settings.BgmDir, r.dir_after);
  }
}

TEST_F(SettingsTest, SettingsPathBesideTheProgram) {
  struct Row {
    char separator;
    const char* folder;
    const char* ini;
  };
  // The separator is added without looking at the folder's end, so a root folder gives a doubled
  // one.
  const Row rows[] = {
      {'\\', "C:\\Brisalo", "C:\\Brisalo\\Brisalo.ini"},
      {'\\', "C:\\", "C:\\\\Brisalo.ini"},  // the drive root keeps its backslash
      {'\\', "\\\\srv\\share\\ソフト", "\\\\srv\\share\\ソフト\\Brisalo.ini"},
      {'/', "/opt/brisalo", "/opt/brisalo/Brisalo.ini"},
      {'/', "/", "//Brisalo.ini"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.folder);
    SetUp();
    Profile().separator = r.separator;
    S().program_folder = r.folder;
    EXPECT_EQ(brisalo::IniFileName(), r.ini);
    brisalo::LoadSettings(settings);
    // The path that IniFileName returns must also be the one LoadSettings reads from.
    EXPECT_EQ(fake::Calls("ReadIniString").at(0),
              std::string("ReadIniString Section|BGM区分||1025|") + r.ini);
    EXPECT_EQ(settings.BgmDir, r.folder);
  }
}

// The settings file may live elsewhere than the program (a user's configuration folder on
// Linux), and the chooser may start elsewhere than both (the music folder): each reading uses
// its own place, and a chosen music file still decides the chooser's folder.
TEST_F(SettingsTest, SettingsAndChooserFoldersComeFromThePlatform) {
  // Three different folders, so a reading that used the wrong one would show.
  Profile().separator = '/';
  S().program_folder = "/usr/bin";
  S().settings_folder = "/home/u/.config/brisalo";
  S().music_folder = "/home/u/Music";
  brisalo::LoadSettings(settings);
  // Stops here unless there are three reads; the loop below would pass on an empty list.
  ASSERT_EQ(fake::Calls("ReadIniString").size(), 3u);
  for (const std::string& read : fake::Calls("ReadIniString"))
    EXPECT_NE(read.find("|/home/u/.config/brisalo/Brisalo.ini"), std::string::npos) << read;
  EXPECT_EQ(brisalo::IniFileName(), "/home/u/.config/brisalo/Brisalo.ini");
  EXPECT_EQ(settings.BgmDir, "/home/u/Music");

  // A second case with a chosen file. The reset means the separator and folders have to be set
  // again.
  SetUp();
  Profile().separator = '/';
  S().settings_folder = "/home/u/.config/brisalo";
  S().music_folder = "/home/u/Music";
  // Written directly, since Put only fills the file in the Windows-style program folder.
  Profile().files["/home/u/.config/brisalo/Brisalo.ini"]["Section"]["BGM区分"] = "2";
  Profile().files["/home/u/.config/brisalo/Brisalo.ini"]["Section"]["BGMﾌｧｲﾙ"] = "/srv/tunes/a.mp3";
  Profile().readable.insert("/srv/tunes/a.mp3");
  brisalo::LoadSettings(settings);
  EXPECT_EQ(settings.BgmMode, 2);
  EXPECT_EQ(settings.BgmDir, "/srv/tunes");
}

TEST(DirectoryOf, Paths) {
  struct Row {
    char separator;
    const char* path;
    const char* dir;
  };
  // The path is cut before its last separator. With a backslash as separator a drive's colon also
  // ends the folder and is kept, so "C:a.mp3" gives "C:", and "C:\a.mp3" gives "C:" with no
  // backslash. With a slash the colon is an ordinary character, and the root keeps its slash. The
  // other system's separator does not count.
  const Row rows[] = {
      {'\\', "C:\\Music\\a.mp3", "C:\\Music"},
      {'\\', "C:\\a.mp3", "C:"},
      {'\\', "C:a.mp3", "C:"},
      {'\\', "a.mp3", ""},
      {'\\', "\\\\srv\\share\\a.wav", "\\\\srv\\share"},
      {'\\', "", ""},
      {'\\', "D:\\Snd\\x.wav\\", "D:\\Snd\\x.wav"},
      // "ソ" is 83 5C in code page 932: its second byte is no separator.
      {'\\', "C:\\ソ\\表ソ.mp3", "C:\\ソ"},
      {'\\', "C:\\ソ", "C:"},
      {'\\', "C:/Music/a.mp3", "C:"},
      {'/', "/home/u/Music/a.mp3", "/home/u/Music"},
      {'/', "/a.mp3", "/"},
      {'/', "a.mp3", ""},
      {'/', "music/a.mp3", "music"},
      {'/', "/home/u/C:a.mp3", "/home/u"},
      {'/', "/home/u/a\\b.mp3", "/home/u"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    fake::Reset();
    Profile().separator = r.separator;
    EXPECT_EQ(brisalo::DirectoryOf(r.path), r.dir);
  }
}

TEST(DirectoryOf, PathsBeyond32767CharactersGiveTheEmptyText) {
  fake::Reset();
  // Counted in characters: 32,767 two-byte or three-byte characters still fit.
  const std::string max_chars = "C:\\" + [] {
    std::string s;
    // The 9 taken off are the 3 characters before and the 6 after, which makes 32,767 in all.
    for (int i = 0; i < 32767 - 9; ++i) s += "区";
    return s;
  }() + "\\a.mp3";
  // The last 6 bytes are the separator and "a.mp3", all single-byte. One character more, on the
  // next line, passes the limit and gives the empty text.
  EXPECT_EQ(brisalo::DirectoryOf(max_chars), max_chars.substr(0, max_chars.size() - 6));
  EXPECT_EQ(brisalo::DirectoryOf(max_chars + "x"), "");
  // 3 + 32,764 is 32,767 and still fits; the next line has 32,768.
  EXPECT_EQ(brisalo::DirectoryOf("C:\\" + std::string(32764, 'a')), "C:");
  EXPECT_EQ(brisalo::DirectoryOf("C:\\" + std::string(32765, 'a')), "");
}

TEST(FileExists, DropsOneTrailingSeparatorAndAbsorbsErrors) {
  struct Row {
    char separator;
    const char* path;
    const char* tried;
    bool result;
  };
  // Only one separator is dropped, so the doubled one is tried with a backslash left and fails. A
  // backslash is not dropped where the separator is a slash.
  const Row rows[] = {
      {'\\', "D:\\Snd\\x.wav", "D:\\Snd\\x.wav", true},
      {'\\', "D:\\Snd\\x.wav\\", "D:\\Snd\\x.wav", true},
      {'\\', "D:\\Snd\\x.wav\\\\", "D:\\Snd\\x.wav\\", false},
      {'\\', "D:\\Snd\\y.wav", "D:\\Snd\\y.wav", false},
      {'/', "/snd/x.wav/", "/snd/x.wav", true},
      {'/', "/snd/x.wav\\", "/snd/x.wav\\", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    fake::Reset();
    Profile().separator = r.separator;
    Profile().readable = {"D:\\Snd\\x.wav", "/snd/x.wav"};
    EXPECT_EQ(brisalo::FileExists(r.path), r.result);
    EXPECT_EQ(fake::Calls("CanOpenForReading"), std::vector<std::string>{std::string("CanOpenForReading ") + r.tried});
  }
  fake::Reset();
  // The path is also listed as readable, so the false result comes from the error, which must not
  // reach the caller.
  Profile().throw_on_open_path = "D:\\Snd\\x.wav";
  Profile().readable = {"D:\\Snd\\x.wav"};
  EXPECT_FALSE(brisalo::FileExists("D:\\Snd\\x.wav"));
}

TEST(WriteIniValue, PassesNamesCutTo128CharactersAndReportsTheResult) {
  fake::Reset();
  std::string long_key;
  for (int i = 0; i < 130; ++i) long_key += "区";
  std::string key128;
  // The limit counts characters, not bytes. This one takes several bytes, so a cut at 128 bytes
  // would leave a much shorter key and the comparison would fail.
  for (int i = 0; i < 128; ++i) key128 += "区";
  const std::string long_section = std::string(128, 's') + "tail";
  const std::string value(300, 'v');  // values go whole

  EXPECT_EQ(brisalo::WriteIniValue(long_section, long_key, value, "C:\\B\\Brisalo.ini"), plat::IniWrite::kDone);
  EXPECT_EQ(brisalo::WriteIniValue("Section", "BGM区分", " 2", "C:\\B\\Brisalo.ini"), plat::IniWrite::kDone);
  EXPECT_EQ(fake::Calls("WriteIniString"),
            (std::vector<std::string>{
                "WriteIniString " + std::string(128, 's') + "|" + key128 + "|" + value + "|C:\\B\\Brisalo.ini",
                "WriteIniString Section|BGM区分| 2|C:\\B\\Brisalo.ini",
            }));

  // The platform's own result must come back unchanged, so that a caller can tell a full disk from
  // other outcomes.
  Profile().writes_fail = true;
  Profile().failure = plat::IniWrite::kDiskFull;
  EXPECT_EQ(brisalo::WriteIniValue("Section", "BGM区分", " 1", "C:\\B\\Brisalo.ini"), plat::IniWrite::kDiskFull);
}

TEST(ReadIniValue, ReturnsTheTextBeforeTheFirstNul) {
  fake::Reset();
  // The explicit length is needed, as the string would otherwise end at the NUL and hold only
  // "ab".
  Profile().files["f.ini"]["S"]["k"] = std::string("ab\0cd", 5);
  Profile().files["f.ini"]["S"]["e"] = "";
  EXPECT_EQ(brisalo::ReadIniValue("S", "k", "f.ini"), "ab");
  // An empty value, a missing key and a missing file all read as the empty text, so a caller
  // cannot tell them apart.
  EXPECT_EQ(brisalo::ReadIniValue("S", "e", "f.ini"), "");
  EXPECT_EQ(brisalo::ReadIniValue("S", "missing", "f.ini"), "");
  EXPECT_EQ(brisalo::ReadIniValue("S", "k", "other.ini"), "");
}

}  // namespace
