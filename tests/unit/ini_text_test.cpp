// The INI engine on code-page-932 bytes: which value a read finds, and the exact bytes a write
// leaves. (The same behaviour is checked against Wine's kernel32 end to end.)
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "backends/shared/ini_text.h"

namespace {

using plat::ini::FindValue;
using plat::ini::SetValue;

// "区分" and the half-width "ﾘﾋﾟｰﾄ" in code page 932.
const std::string kKubun = "\x8B\xE6\x95\xAA";
// Each of these five bytes lies in 0xA1 to 0xDF and is a whole character, while kKubun is two
// characters of two bytes each, so keys built from the two names cover both widths.
const std::string kRepeat = "\xD8\xCB\xDF\xB0\xC4";
// Two kanji whose second bytes are "A" and "a"; a kana whose second byte is "]".
const std::string kIn = "\x89\x41", kE = "\x89\x61", kZo = "\x83\x5D";

// The lookup has to go by characters, not bytes. kIn and kE differ only in their second byte, 0x41
// against 0x61, so folding ASCII case byte by byte would make them one section, and the row asking
// for kE would get "up" instead of "low".
TEST(IniText, Reads) {
  struct Row {
    const char* name;
    std::string text, section, key;
    const char* value;  // nullptr: not found
  };
  // Of sections or keys with the same name only the first counts: j stands under the second [s],
  // so it is not found. Only a matching pair of quotes comes off, and blanks inside it survive.
  const Row rows[] = {
      {"plain", "[Section]\r\nBGM" + kKubun + "=2\r\n", "Section", "BGM" + kKubun, "2"},
      {"ASCII case", "[SECTION]\nbgm" + kKubun + "=2\n", "section", "BGM" + kKubun, "2"},
      {"blanks", "  [ Section ]\t\r\n\t key \t=  a b \t\r\n", "Section", "key", "a b"},
      {"double quotes", "[S]\nk=\" x \"\n", "S", "k", " x "},
      {"single quotes", "[S]\nk='x'\n", "S", "k", "x"},
      {"unmatched quote", "[S]\nk=\"x\n", "S", "k", "\"x"},
      {"one quote", "[S]\nk=\"\n", "S", "k", "\""},
      {"empty value", "[S]\nk=\n", "S", "k", ""},
      {"first equals sign", "[S]\nk=a=b\n", "S", "k", "a=b"},
      {"no final newline", "[S]\nk=v", "S", "k", "v"},
      {"missing key", "[S]\nk=v\n", "S", "x", nullptr},
      {"missing section", "[S]\nk=v\n", "T", "k", nullptr},
      {"key in another section", "[S]\n[T]\nk=v\n", "S", "k", nullptr},
      {"comment line", "[S]\n;k=v\n", "S", ";k", nullptr},
      {"line without equals sign", "[S]\nk\n", "S", "k", nullptr},
      {"unclosed header", "[S]\n[T\nk=v\n", "S", "k", "v"},
      {"first of two sections", "[S]\nk=1\n[s]\nk=2\nj=3\n", "S", "j", nullptr},
      {"first of two keys", "[S]\nk=1\nK=2\n", "S", "k", "1"},
      {"second bytes are no letters", "[" + kIn + "]\nk=up\n[" + kE + "]\nk=low\n", kE, "k", "low"},
      // A "]" that ends a character closes no header: the line stays in the section above it.
      {"second byte is no ]", "[S]\n[" + kZo + "\nk=v\n", "S", "k", "v"},
      {"a ] after a second byte ] closes the header", "[" + kZo + "]\nk=v\n", kZo, "k", "v"},
      {"header ends at the last ]", "[a]b]\nk=v\n", "a]b", "k", "v"},
      // Half-width kana (0xA1 to 0xDF) are characters of one byte: what follows is a character.
      {"half-width kana before a letter", "[S]\nBGM\xD8" "A=4\n", "S", "BGM\xD8" "a", "4"},
      {"half-width kana before ]", "[\xDD]\nk=v\n", "\xDD", "k", "v"},
      {"half-width kana key", "[S]\nBGM" + kRepeat + "= 3\n", "S", "BGM" + kRepeat, "3"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto v = FindValue(r.text, r.section, r.key);
    // An absent key and an empty value must stay apart: "k=" gives a present, empty string, a
    // missing key gives no value at all.
    if (r.value == nullptr) {
      EXPECT_FALSE(v.has_value());
    } else {
      // ASSERT ends the test here, because the next line reads *v, which must not be done on an
      // empty result.
      ASSERT_TRUE(v.has_value());
      EXPECT_EQ(*v, r.value);
    }
  }
}

// Whole files are compared, so each row also pins the bytes a write must leave alone. Only the
// lines it writes or has to end get "\r\n": replacing Key in a file of "\n" lines turns that line
// into "Key=9\r\n" and keeps the others as they were.
TEST(IniText, Writes) {
  struct Row {
    const char* name;
    std::string before, section, key, value, after;
  };
  // A write looks only where a read would. In the row with two [S] sections, b exists in the
  // second, which reads never reach, so b=3 is added to the first and b=2 stays.
  const Row rows[] = {
      {"new file", "", "Section", "BGM" + kKubun, " 2", "[Section]\r\nBGM" + kKubun + "= 2\r\n"},
      {"replaced in place, name kept as written", "; c\n[S]\n  Key = 1  \nx=2\n", "s", "KEY", "9",
       "; c\n[S]\nKey=9\r\nx=2\n"},
      {"new key after the section's last line, before blank lines", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n", "S", "c",
       "3", "[S]\r\na=1\r\nc=3\r\n\r\n[T]\r\nb=2\r\n"},
      {"new key at the end of the last section", "[S]\na=1\n", "S", "c", "3", "[S]\na=1\nc=3\r\n"},
      {"new key into an empty section", "[S]\n[T]\n", "S", "c", "3", "[S]\nc=3\r\n[T]\n"},
      {"new section at the end", "[S]\r\na=1\r\n\r\n", "T", "k", "v", "[S]\r\na=1\r\n\r\n[T]\r\nk=v\r\n"},
      {"last line without line end gets one", "[S]\r\na=1", "S", "b", "2", "[S]\r\na=1\r\nb=2\r\n"},
      {"replaced last line without line end", "[S]\r\na=1", "S", "a", "2", "[S]\r\na=2\r\n"},
      {"new section after a last line without end", "x", "S", "k", "v", "x\r\n[S]\r\nk=v\r\n"},
      {"value written as given", "", "S", "k", " \"q\" ", "[S]\r\nk= \"q\" \r\n"},
      {"empty value", "[S]\r\nk=1\r\n", "S", "k", "", "[S]\r\nk=\r\n"},
      {"first of two sections", "[S]\r\na=1\r\n[S]\r\nb=2\r\n", "S", "b", "3", "[S]\r\na=1\r\nb=3\r\n[S]\r\nb=2\r\n"},
      {"comment is no key", "[S]\r\n;k=1\r\n", "S", ";k", "2", "[S]\r\n;k=1\r\n;k=2\r\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(SetValue(r.before, r.section, r.key, r.value), r.after);
  }
}

TEST(IniText, DefaultAndCut) {
  // A default loses its blanks only at the end, unlike a value in the file, which loses them on
  // both sides.
  EXPECT_EQ(plat::ini::DefaultValue(" d \t"), " d");
  EXPECT_EQ(plat::ini::DefaultValue("\"d\"  "), "d");
  EXPECT_EQ(plat::ini::DefaultValue(""), "");
  const std::string a300(300, 'a');
  // The size includes the terminating NUL, so a buffer of 256 bytes takes 255 of the 300 letters.
  EXPECT_EQ(plat::ini::CutForBuffer(a300, 256), std::string(255, 'a'));
  EXPECT_EQ(plat::ini::CutForBuffer("abc", 4), "abc");
  EXPECT_EQ(plat::ini::CutForBuffer("abc", 3), "ab");
  EXPECT_EQ(plat::ini::CutForBuffer("abc", 1), "");
  // Taking one from an unsigned 0 would wrap to a huge length, so this size needs its own case and
  // gives no text.
  EXPECT_EQ(plat::ini::CutForBuffer("abc", 0), "");
}

// A stand-in for the backends' code page 932 tables: "é" is the one character it lacks (it becomes
// "?"), "~" comes back as "-" (as a wave dash returns as a full-width tilde); all else is kept.
std::string ToTable(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Near the end compare takes only the bytes that are left, so a last lone byte is no match and
    // is copied as it is.
    if (utf8.compare(i, 2, "\xC3\xA9") == 0) {
      out += '?';
      // The character has two bytes in UTF-8; without this step its second byte would follow the
      // "?" into the output.
      ++i;
    } else {
      out += utf8[i];
    }
  }
  return out;
}
// This is the way back of the round trip: "a~b" passes ToTable unchanged and returns as "a-b",
// which no longer equals the input.
std::string FromTable(const std::string& bytes) {
  std::string out = bytes;
  for (char& c : out)
    if (c == '~') c = '-';
  return out;
}
// Both functions have the same signature, so swapping them would still compile; the way into the
// table comes first.
const plat::ini::Codec kTable{ToTable, FromTable};

TEST(IniText, ProfileReadOnFileBytes) {
  struct Row {
    const char* name;
    std::optional<std::string> file;
    std::string key, default_value;
    std::uint32_t size;
    std::string value;
    // Counted after the cut to the buffer but before the cut at a NUL: "abcdef" in 4 bytes gives
    // 3, and "ab", NUL, "cd" gives 5 although the value ends at "ab".
    std::uint32_t copied;
  };
  const Row rows[] = {
      {"found", std::string("[S]\r\nk= v \r\n"), "k", "d", 256, "v", 1},
      {"no file", std::nullopt, "k", " d ", 256, " d", 2},
      {"missing key", std::string("[S]\r\n"), "x", "d", 256, "d", 1},
      {"cut to the buffer", std::string("[S]\r\nk=abcdef\r\n"), "k", "", 4, "abc", 3},
      {"a NUL in the value ends the text, not the count", std::string("[S]\r\nk=ab\0cd\r\n", 15), "k", "", 256, "ab", 5},
      {"names end at a NUL", std::string("[S]\r\nk=v\r\n"), std::string("k\0x", 3), "", 256, "v", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // No row expects 99, so a call that left the count unset would fail.
    std::uint32_t copied = 99;
    EXPECT_EQ(plat::ini::ReadProfileValue(r.file, "S", r.key, r.default_value, r.size, kTable, copied), r.value);
    EXPECT_EQ(copied, r.copied);
  }
}

// Text is written only if it returns from the table as it went in: "Café" becomes "Caf?" and is
// refused. A line break is refused because the rest would become lines of its own, here a header
// [T].
TEST(IniText, ProfileWriteRefusesWhatWouldNotComeBack) {
  struct Row {
    const char* name;
    std::string key, value;
    std::optional<std::string> after;  // none: refused
  };
  // The whole value is searched for line breaks, even behind a NUL that would cut them off. A NUL
  // alone is no reason to refuse; the value just ends there.
  const Row rows[] = {
      {"plain", "k", " 2", std::string("[S]\r\nk= 2\r\n")},
      {"a character the table lacks", "k", "Caf\xC3\xA9", std::nullopt},
      {"a character that comes back as another", "k", "a~b", std::nullopt},
      {"a line break in the value", "k", "a\r\n[T]", std::nullopt},
      {"a line break behind a NUL", "k", std::string("a\0\n", 3), std::nullopt},
      {"a line break in the key", "k\n", "v", std::nullopt},
      {"the value ends at a NUL", "k", std::string("ab\0cd", 5), std::string("[S]\r\nk=ab\r\n")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(plat::ini::WriteProfileValue("", "S", r.key, r.value, kTable), r.after);
  }
}

}  // namespace

namespace {

// A codec that knows one character: "区" (UTF-8 E5 8C BA) is 8B E6 in code page 932.
const std::string kKuUtf8 = "\xE5\x8C\xBA", kKuCp932 = "\x8B\xE6";
std::string KuToCp932(const std::string& utf8) {
  std::string out = utf8;
  // Each search starts from the front again. This ends because the replacement shares no byte with
  // the searched text, so every pass leaves one match fewer.
  for (std::size_t at; (at = out.find(kKuUtf8)) != std::string::npos;) out.replace(at, 3, kKuCp932);
  return out;
}
std::string KuFromCp932(const std::string& bytes) {
  std::string out = bytes;
  for (std::size_t at; (at = out.find(kKuCp932)) != std::string::npos;) out.replace(at, 2, kKuUtf8);
  return out;
}
const plat::ini::Codec kKu{KuToCp932, KuFromCp932};

}  // namespace

// The encoding is settled for the whole file: one sequence that is not valid UTF-8 keeps all its
// bytes. In E5 8C BA B1 the first three bytes form a character, but B1 cannot start one, so the
// text is taken as code page 932.
TEST(IniText, Utf8FilesAreReadAsCodePage932) {
  struct Row {
    const char* name;
    std::string file, as_cp932;
  };
  const std::string bom = "\xEF\xBB\xBF";
  // The last rows need a strict check: C0 AF is a two-byte form of "/", ED A0 80 encodes the
  // surrogate U+D800, and E5 8C lacks its third byte.
  const Row rows[] = {
      {"UTF-8 with a mark", bom + "[S]\r\nBGM" + kKuUtf8 + "=2\r\n", "[S]\r\nBGM" + kKuCp932 + "=2\r\n"},
      {"UTF-8 without one", "[S]\nBGM" + kKuUtf8 + "=2\n", "[S]\nBGM" + kKuCp932 + "=2\n"},
      {"ASCII with a mark", bom + "[S]\nk=v\n", "[S]\nk=v\n"},
      {"ASCII", "[S]\nk=v\n", "[S]\nk=v\n"},
      {"code page 932 as written", "[Section]\r\nBGM" + kKubun + "= 2\r\nBGM" + kRepeat + "= 0\r\n",
       "[Section]\r\nBGM" + kKubun + "= 2\r\nBGM" + kRepeat + "= 0\r\n"},
      // Lead byte E5 then 8C BA is UTF-8's own "区", but here a half-width katakana follows.
      {"code page 932 that starts like UTF-8", "k=\xE5\x8C\xBA\xB1\n", "k=\xE5\x8C\xBA\xB1\n"},
      {"a NUL keeps the bytes", std::string("k=\xE5\x8C\xBA\0\n", 7), std::string("k=\xE5\x8C\xBA\0\n", 7)},
      {"overlong form", "k=\xC0\xAF\n", "k=\xC0\xAF\n"},
      {"surrogate", "k=\xED\xA0\x80\n", "k=\xED\xA0\x80\n"},
      {"cut at the end", "k=\xE5\x8C", "k=\xE5\x8C"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(plat::ini::AsCp932Text(r.file, kKu), r.as_cp932);
  }
  // A read finds the key by its code-page-932 name; a write leaves the file in code page 932.
  std::uint32_t copied = 0;
  const std::string file = bom + "[Section]\r\nBGM" + kKuUtf8 + "= 2\r\nBGMx=" + kKuUtf8 + "\r\n";
  EXPECT_EQ(plat::ini::ReadProfileValue(file, "Section", "BGM" + kKuUtf8, "", 256, kKu, copied), "2");
  EXPECT_EQ(plat::ini::ReadProfileValue(file, "Section", "BGMx", "", 256, kKu, copied), kKuUtf8);
  // The count is in code page 932 bytes, 8B E6, not the three UTF-8 bytes of the returned string.
  EXPECT_EQ(copied, 2u);
  // Changing BGMx converts the rest too: the mark is gone and the other key's name is in code page
  // 932, while its value keeps the leading blank.
  EXPECT_EQ(plat::ini::WriteProfileValue(file, "Section", "BGMx", "a", kKu),
            "[Section]\r\nBGM" + kKuCp932 + "= 2\r\nBGMx=a\r\n");
}
