// draw_bench [TREES] [SEED]: the saver's trees drawn into a 1024 x 768 back buffer by the shared
// rasteriser, with a yield that does nothing: the drawing's own cost on this build.
#include <cstdlib>
#include <vector>

#include "bench/draw/tree_bench.h"
#include "backends/shared/raster.h"

namespace {
void NoYield() {}
}  // namespace

int main(int argc, char** argv) {
  const int trees = argc > 1 ? std::atoi(argv[1]) : 20;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 12345;
  std::vector<std::uint32_t> pixels(1024 * 768);
  plat::RasterSurface surface;
  surface.Attach(pixels.data(), 1024, 768, 1024);
  surface.SetBackColour(plat::Rgb(128, 128, 255));
  bench::Report(stdout,
#ifdef _WIN32
                "windows",
#else
                "linux",
#endif
                "raster", bench::DrawTrees(surface, &NoYield, trees, seed));
  return 0;
}
