/*
 * Fills a host window with the preview picture. ShowPreview embeds the preview window before
 * placing, sizing and showing it, and registers PreviewUnload, which only queues a close request.
 */
#include "startup/preview.h"

#include "runtime/convert.h"
#include "platform/preview_window.h"
#include "platform/system.h"

namespace brisalo {

void PreviewUnload() { plat::QueueCloseRequest(plat::PreviewWindowHandle()); }

void ShowPreview(std::int32_t host) {
  plat::Rect rect;
  if (!plat::HostWindowRect(host, rect)) plat::EndProcess();

  // Twips in 32 bits: a host wider than 2,184 pixels must still get its preview.
  const double width_px = static_cast<double>(rect.right) - rect.left;
  // Subtracting as double keeps extreme rectangle edges from overflowing an integer.
  const double height_px = static_cast<double>(rect.bottom) - rect.top;
  const auto width = plat::RoundToInt32(width_px * plat::TwipsPerPixelX());
  const auto height = plat::RoundToInt32(height_px * plat::TwipsPerPixelY());
  // Must precede the dereferences below, since either conversion may be empty.
  if (!width || !height) plat::EndProcess();  // no window could be that large

  plat::LoadPreviewWindow({kPreviewTitle, kPreviewBack, kPreviewPicture}, &PreviewUnload);
  plat::EmbedPreview(host);
  plat::PreviewWindowMove(0, 0);
  plat::PreviewWindowResize(*width, *height);
  // The image is placed in pixels, so the rounded twips are divided back.
  plat::PreviewImagePlace(0, 0, static_cast<float>(*width) / plat::TwipsPerPixelX(),
                          static_cast<float>(*height) / plat::TwipsPerPixelY());
  plat::PreviewWindowShow();
}

}  // namespace brisalo
