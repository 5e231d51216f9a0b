/*
 * Maps a settings write's result to a Japanese sentence that starts with its own line break, so
 * the caller can append it straight after the file path.
 */
#include "settings_ui/save_problem.h"

namespace brisalo {

std::string SaveProblemText(plat::IniWrite problem) {
  switch (problem) {
    case plat::IniWrite::kReadOnly:
      return "\n設定ファイルが読み取り専用か、読み取り専用のドライブにあります。";
    case plat::IniWrite::kDiskFull:
      return "\nディスクの空き容量が足りません。";
    case plat::IniWrite::kFolderInTheWay:
      return "\n設定ファイルと同じ名前のフォルダーがあります。";
    case plat::IniWrite::kNoPermission:
      return "\nこの場所に書き込む権限がありません。";
    case plat::IniWrite::kRefused:
      return "\n設定ファイルに保存できない文字が含まれています。";
    case plat::IniWrite::kDone:
    case plat::IniWrite::kFailed:
      break;
  }
  // kDone and kFailed leave the switch and end here, so appending the result adds not even a blank
  // line.
  return "";
}

}  // namespace brisalo
