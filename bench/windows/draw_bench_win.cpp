// BrisaloBench.exe OUT_FILE [TREES] [SEED]: the saver's trees from a fixed seed, drawn twice on
// Windows: through the real saver window (full-screen DIB section, a frame shown and the events
// run every 4,096 branches, about what a wake of the unpaced drawing draws), and into a bare
// buffer with no yield. Writes one line a run
// to OUT_FILE (a GUI program has no console to write to).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/draw/tree_bench.h"
#include "platform/events.h"
#include "backends/shared/raster.h"
#include "platform/saver_window.h"
#include "platform/system.h"

namespace {

void NoYield() {}

void FrameEvery4096() {
  static unsigned branches = 0;
  if (++branches % 4096 != 0) return;
  plat::SaverDisplayShowFrame();
  plat::YieldToEvents();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc < 2) return 2;
  std::FILE* out = std::fopen(__argv[1], "w");
  if (!out) return 2;
  const int trees = __argc > 2 ? std::atoi(__argv[2]) : 20;
  const std::uint64_t seed = __argc > 3 ? std::strtoull(__argv[3], nullptr, 0) : 12345;

  plat::LoadSaverWindow({"Brisalo benchmark", plat::Rgb(224, 224, 224), plat::Rgb(128, 128, 255)}, {});
  plat::SaverWindowMove(0, 0);
  plat::SaverWindowResize(plat::ScreenWidthPixels(), plat::ScreenHeightPixels());
  plat::SaverDisplayPlace(0, 0, plat::SaverWindowInnerWidth(), plat::SaverWindowInnerHeight());
  plat::SaverWindowShow();
  plat::SaverWindowMakeTopmost();
  bench::Report(out, "windows", "window", bench::DrawTrees(plat::SaverDisplay(), &FrameEvery4096, trees, seed));
  plat::UnloadSaverWindow();

  std::vector<std::uint32_t> pixels(1024 * 768);
  plat::RasterSurface surface;
  surface.Attach(pixels.data(), 1024, 768, 1024);
  surface.SetBackColour(plat::Rgb(128, 128, 255));
  bench::Report(out, "windows", "raster", bench::DrawTrees(surface, &NoYield, trees, seed));
  std::fclose(out);
  return 0;
}
