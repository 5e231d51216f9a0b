// Which Japanese face to ask for, from what the system has: pure, without windows.h, so that the
// unit tests check the order on the build machine (the faces it prefers exist only on Windows).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace winplat {

struct FontFamily {
  std::wstring name;
  bool proportional = false;
};

// The wanted face when the system has it (has_face asks by English or Japanese name), otherwise
// the first of Meiryo UI, Yu Gothic UI, MS UI Gothic and MS Gothic that it has, otherwise the
// first of the families with Japanese glyphs, proportional ones first and then by name; the
// wanted face when there are none.
std::wstring ChooseJapaneseFace(const std::wstring& wanted, const std::function<bool(const std::wstring&)>& has_face,
                                std::vector<FontFamily> japanese_families);

}  // namespace winplat
