// Japanese text on a system whose own fonts may lack it (an English or other non-Japanese
// Windows): a font that has the glyphs, found at run time, for the dialog and for the windows the
// system draws for it (the message box, the file chooser).
#pragma once
#include <windows.h>

#include <string>

namespace winplat {

// The face to ask for when a font of the Japanese character set is wanted, from the faces the
// system has (ChooseJapaneseFace in font_choice.h). The wanted face when the system has no
// Japanese font at all: then nothing can draw the text.
std::wstring JapaneseFace(const std::wstring& wanted);

// While one lives, the dialog windows that the system makes on this thread (a message box, the
// file-open dialog) show their Japanese texts in a Japanese font where the system's own font for
// them lacks the glyphs: the message's text, the chooser's type list and name field. The title
// bar is drawn by the system with its caption font: its Japanese shows through the system's own
// font linking, which Windows sets up once its Japanese fonts are installed.
class JapaneseSystemDialogs {
 public:
  JapaneseSystemDialogs();
  ~JapaneseSystemDialogs();
  JapaneseSystemDialogs(const JapaneseSystemDialogs&) = delete;
  JapaneseSystemDialogs& operator=(const JapaneseSystemDialogs&) = delete;

 private:
  HHOOK hook_ = nullptr;
};

}  // namespace winplat
