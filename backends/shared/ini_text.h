// The private-profile (INI) text, on the bytes of a file in code page 932: finding a value and
// setting one, with the Windows functions' results on the cases the settings file meets.
// Used by the Linux backend; platform-free so that it can be tested and fuzzed on its own.
#pragma once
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

}  // namespace plat::ini
