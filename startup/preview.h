// The preview inside the host window of the system's display settings.
#pragma once
#include <cstdint>

namespace brisalo {

// Makes the preview window a child of the host, sizes it to the host and shows it.
void ShowPreview(std::int32_t host);

}  // namespace brisalo
