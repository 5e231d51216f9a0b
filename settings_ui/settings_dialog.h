// The settings dialog.
#pragma once

namespace brisalo {

// Shows the settings dialog modally, with no owner; returns when it is gone.
void ShowSettingsDialogModal();

}  // namespace brisalo
