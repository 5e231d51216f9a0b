#include "backends/windows/font_choice.h"

#include <algorithm>

namespace winplat {

std::wstring ChooseJapaneseFace(const std::wstring& wanted, const std::function<bool(const std::wstring&)>& has_face,
                                std::vector<FontFamily> families) {
  if (has_face(wanted)) return wanted;
  // The faces Windows' own Japanese interface uses, newest first; the last two come with every
  // Japanese font set since Windows 95.
  for (const wchar_t* preferred : {L"Meiryo UI", L"Yu Gothic UI", L"MS UI Gothic", L"MS Gothic"})
    if (has_face(preferred)) return preferred;
  // Proportional first, as the dialog's design face is; by name, so that the choice does not
  // depend on the order in which the fonts were installed.
  std::stable_sort(families.begin(), families.end(), [](const FontFamily& a, const FontFamily& b) {
    return a.proportional != b.proportional ? a.proportional : a.name < b.name;
  });
  for (const FontFamily& f : families)
    if (!f.name.empty() && f.name[0] != L'@') return f.name;  // '@': the same face for vertical writing
  return wanted;
}

}  // namespace winplat
