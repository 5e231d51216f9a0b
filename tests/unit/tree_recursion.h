// The tree drawing written as the recursion it is described as: the loop of DrawTrees and
// Branches calling itself, a yield after every branch and after every tree. Not the program's
// drawing: the oracle that the program's resumable generator is compared with, call for call.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/surface.h"
#include "runtime/random.h"
#include "saver/pace.h"
#include "saver/trees.h"

namespace oracle {

struct TreeRecursion {
  plat::DrawingSurface& surface;
  plat::RandomSource& random;
  float (*ClockSeconds)();
  const double& ColourScheme;
  brisalo::TreePace* pace;
  // The yield, told the moment before which the drawing must not go on (0: at once).
  std::function<void(std::int64_t wake)> yield;
  std::int16_t TreeDepth = 0;

  void Branches(std::int16_t ForkCount, std::int16_t Depth, double LengthScale, double X, double Y) {
    random.Reseed(ClockSeconds());
    if (Depth == 0) return;
    const double AngleStep = 3.14 / ForkCount;
    for (int i = 0; i < ForkCount; ++i) {
      const double Base = i * AngleStep;
      random.Reseed(ClockSeconds());
      const double Length = std::floor(random.Next() * (Depth * LengthScale * 2));
      const double DX = std::cos(random.Next() * AngleStep + Base) * Length;
      const double DY = std::sin(random.Next() * AngleStep + Base) * Length;
      surface.SetPenWidth(Depth);
      plat::Colour colour = 0;
      if (brisalo::BranchColour(ColourScheme, Depth, TreeDepth, &colour))
        surface.DrawLine(static_cast<float>(X), static_cast<float>(Y), static_cast<float>(X + DX),
                         static_cast<float>(Y - DY), colour);
      Branches(ForkCount, static_cast<std::int16_t>(Depth - 1), LengthScale, X + DX, Y - DY);
      yield(pace ? pace->NextWake() : 0);
    }
  }

  // One turn of the loop of DrawTrees: clear, shape, trunk, fans, yield.
  void DrawOneTree() {
    surface.Clear();
    const auto ForkCount = static_cast<std::int16_t>(std::floor(random.Next() * 3.0f + 4.0f));
    const auto Depth = static_cast<std::int16_t>(std::floor(random.Next() * 3.0f + 6.0f));
    const double LengthScale = std::floor(random.Next() * 5.0f + 10.0f);
    TreeDepth = Depth;
    if (pace) pace->StartTree(brisalo::BranchCount(ForkCount, Depth));
    surface.SetPenWidth(10);
    surface.DrawLineFore(surface.Width() / 2, surface.Height(), surface.Width() / 2, surface.Height() - 100);
    Branches(ForkCount, Depth, LengthScale, surface.Width() / 2, surface.Height() - 100);
    yield(0);
  }
};

}  // namespace oracle
