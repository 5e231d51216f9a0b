#include "startup/preview.h"

namespace brisalo {

// The preview window is built on the preview platform service; without it the process ends
// as soon as Main returns, since no window of the program exists.
void ShowPreview(std::int32_t) {}

}  // namespace brisalo
