// The private-profile (INI) text, on the bytes of a file in code page 932: finding a value and
// setting one, with the Windows functions' results on the cases the settings file meets.
// Both backends read and write the settings file through it, so that its bytes are the same on
// every platform and system language; platform-free so that it can be tested and fuzzed on its own.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace plat::ini {

// True for a lead byte of a double-byte character in code page 932.
bool IsLeadByte(unsigned char c);

// The value of key in the first section named section, as the reader returns it: blanks around
// it removed, one pair of matching quotes (" or ') around it removed. Names match without regard
// to the letter case of ASCII letters and to blanks around them. Empty when the section or the
// key is missing.
std::optional<std::string> FindValue(const std::string& text, const std::string& section, const std::string& key);

// The default value as the reader hands it out: trailing blanks and one pair of quotes removed.
std::string DefaultValue(const std::string& value);

// The text with key in section set to value. Every other line stays byte for byte; a key that
// exists is replaced in place (keeping its name as written), a new key goes after the last line
// of its section, a new section at the end of the text. Lines written end with CR LF.
std::string SetValue(const std::string& text, const std::string& section, const std::string& key,
                     const std::string& value);

// The longest start of bytes that fits in size - 1 bytes, as the reader copies it.
std::string CutForBuffer(const std::string& bytes, std::uint32_t size);

// The conversions between the program's UTF-8 and code page 932, supplied by each backend from
// its system's tables. A character that code page 932 lacks becomes "?".
struct Codec {
  std::string (*to_cp932)(const std::string& utf8);
  std::string (*from_cp932)(const std::string& bytes);
};

// True when bytes are well-formed UTF-8 (no overlong form, no surrogate, nothing past U+10FFFF).
bool IsUtf8(const std::string& bytes);

// A settings file's bytes as code page 932, the form the engine reads and writes. Editors save
// UTF-8, often with a byte-order mark: such a file is converted (a character that code page 932
// lacks becomes "?"). A file is taken for UTF-8 when it starts with the mark, or when it is
// well-formed UTF-8 with at least one character beyond ASCII and no NUL: the Japanese names in
// code page 932 are never well-formed UTF-8 (a lone half-width katakana byte, a lead byte followed
// by an ASCII byte), so the file the program writes is never mistaken for it. Otherwise the bytes
// are returned as they are.
std::string AsCp932Text(const std::string& file_bytes, const Codec& codec);

// The profile read on a file's bytes (none: the file cannot be read): the value, or the default,
// cut for a buffer of size bytes and converted to UTF-8. `copied` is the count of code-page-932
// bytes copied, without the NUL.
std::string ReadProfileValue(const std::optional<std::string>& file_bytes, const std::string& section,
                             const std::string& key, const std::string& default_value, std::uint32_t size,
                             const Codec& codec, std::uint32_t& copied);

// The profile write on a file's bytes (empty for a new file): the bytes to store, or none when the
// write is refused because a text holds a line break (it would start lines of its own) or does not
// come back the same from code page 932 (a music path would name another file).
std::optional<std::string> WriteProfileValue(const std::string& file_bytes, const std::string& section,
                                             const std::string& key, const std::string& value,
                                             const Codec& codec);

}  // namespace plat::ini
