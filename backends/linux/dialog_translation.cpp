// The words of Qt's own dialogs (the file chooser's buttons and columns, its messages, a message
// box's OK) in the user's language, as the system's own dialogs speak it on Windows: Qt's
// translation for the locale (qtbase_ja on a Japanese desktop), where one is installed.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "backends/linux/dialog_qt.h"

namespace plat::linux_dialog {

void InstallQtTranslation() {
  static QTranslator* translator = nullptr;  // once, for the process, like the application
  if (translator) return;
  translator = new QTranslator(qApp);
  if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
}

}  // namespace plat::linux_dialog
