#include "settings_ui/settings_dialog.h"

namespace brisalo {

// The dialog is built on the dialog platform service; until it exists the configure mode
// returns at once and start-up ends the process.
void ShowSettingsDialogModal() {}

}  // namespace brisalo
