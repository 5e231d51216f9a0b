// The Japanese face the Windows build asks for, from the faces a system has: the design face
// where it is there, Windows' own Japanese interface faces in their order, then any Japanese face.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "backends/windows/font_choice.h"

namespace {

using winplat::FontFamily;

TEST(FontChoice, JapaneseFace) {
  struct Row {
    const char* system;
    std::set<std::wstring> faces;  // what the system has, by either name
    std::vector<FontFamily> families;
    std::wstring chosen;
  };
  const std::wstring wanted = L"ＭＳ Ｐゴシック";
  const Row rows[] = {
      {"Japanese Windows", {wanted, L"Meiryo UI", L"MS Gothic"}, {{L"Meiryo UI", true}}, wanted},
      {"English Windows with the Japanese fonts", {L"Yu Gothic UI", L"MS UI Gothic", L"MS Gothic"},
       {{L"MS Gothic", false}, {L"Yu Gothic UI", true}}, L"Yu Gothic UI"},
      {"all four", {L"MS Gothic", L"MS UI Gothic", L"Yu Gothic UI", L"Meiryo UI"}, {}, L"Meiryo UI"},
      {"only MS Gothic", {L"MS Gothic"}, {{L"MS Gothic", false}}, L"MS Gothic"},
      {"other fonts, proportional first, then by name", {},
       {{L"VL Gothic", false}, {L"VL PGothic", true}, {L"IPAGothic", false}, {L"IPAPGothic", true}}, L"IPAPGothic"},
      {"vertical faces are not taken", {}, {{L"@IPAPGothic", true}, {L"IPAGothic", false}}, L"IPAGothic"},
      {"no Japanese font", {}, {}, wanted},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.system);
    const auto has = [&](const std::wstring& face) { return r.faces.count(face) > 0; };
    EXPECT_EQ(winplat::ChooseJapaneseFace(wanted, has, r.families), r.chosen);
  }
}

}  // namespace
