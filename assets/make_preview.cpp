// The preview picture, 152 x 112: one tree of the saver's own generator on the saver's ground.
// The tree is drawn at six times the size (a trunk 100 pixels tall, as on a real screen) and
// averaged down, so that the fans of thin branches read as foliage instead of disappearing.
#include <cstdint>

#include "assets/makers.h"
#include "runtime/random.h"
#include "backends/shared/raster.h"
#include "saver/trees.h"

namespace {

constexpr int kWidth = 152, kHeight = 112, kScale = 6;
// Picked by looking: a black trunk under an open fan of branches, red and yellow foliage, the
// whole crown inside the picture.
constexpr std::uint64_t kSeed = 44;

// The saver's scheme timer changes the colours while a tree grows; here that happens after a
// fixed number of branches, so the picture does not depend on the clock.
constexpr long kBranchesPerScheme = 1500;

float FixedClock() { return 0.0f; }

assets::Bytes MakePreview() {
  constexpr int big_w = kWidth * kScale, big_h = kHeight * kScale;
  assets::Picture big(big_w, big_h);
  plat::RasterSurface surface;
  surface.Attach(big.pixels.data(), big_w, big_h, big_w);
  surface.SetBackColour(plat::Rgb(128, 128, 255));
  surface.SetForeColour(plat::Rgb(0, 0, 0));
  plat::MixingRandom random(kSeed);
  double scheme = 0;
  brisalo::TreeGenerator trees(surface, random, &FixedClock, scheme);
  brisalo::PickColourScheme(random, &FixedClock, scheme);
  // One tree: up to its own yield, the one after its last branch.
  long yields = 0;
  do {
    trees.DrawTrees();
    if (++yields % kBranchesPerScheme == 0) brisalo::PickColourScheme(random, &FixedClock, scheme);
  } while (trees.YieldsInTree() != trees.TreeBranches() + 1);

  assets::Picture small(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      unsigned r = 0, g = 0, b = 0;
      for (int dy = 0; dy < kScale; ++dy)
        for (int dx = 0; dx < kScale; ++dx) {
          const std::uint32_t p = big.At(x * kScale + dx, y * kScale + dy);
          r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF;
        }
      constexpr unsigned n = kScale * kScale;
      small.At(x, y) = assets::Argb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n);
    }
  return assets::EncodeBmp24(small);
}

const assets::RegisterMaker kPreview("preview.bmp", MakePreview);

}  // namespace
