// The preview inside the host window of the system's display settings.
#pragma once
#include <cstdint>

#include "platform/types.h"

namespace brisalo {

inline constexpr const char* kPreviewTitle = "Preview Window";
inline constexpr plat::Colour kPreviewBack = plat::Rgb(192, 192, 192);
inline constexpr const char* kPreviewPicture = "preview.bmp";

// Makes the preview window a child of the host, sizes it to the host and shows it. A handle that
// names no window ends the process at once: there is nothing to show the picture in.
void ShowPreview(std::int32_t host);

// The unload handler of the preview form.
void PreviewUnload();

}  // namespace brisalo
