// The drawing takes a sine, a cosine and two roundings for every branch. The toolchain's own
// versions of these (x87 code in libmingwex) cost several times as much as they need to: under
// Wine a sine and cosine pair 132 ns against 22 ns for the system C runtime's, and one nearbyint
// 75 ns. Defined here, the versions below keep the toolchain's out of the link.
#include <cmath>

extern "C" {

// msvcrt.dll, which every Windows carries; it is also the more exact (the toolchain's is one
// unit in the last place off for some 6 % of the angles the drawing uses).
extern double (*__imp_sin)(double);
extern double (*__imp_cos)(double);
double sin(double x) { return __imp_sin(x); }
double cos(double x) { return __imp_cos(x); }

// Rounding to a whole number in the current rounding mode (the program keeps the default,
// halves to even): beyond 2^52 every double is whole, and below it adding and subtracting 2^52
// leaves exactly the rounded value, since the sum's last place is 1.
double nearbyint(double x) {
  constexpr double kTwo52 = 4503599627370496.0;
  if (!(std::fabs(x) < kTwo52)) return x;  // whole already, or infinite, or not a number
  volatile double shift = std::copysign(kTwo52, x);  // volatile: the compiler must not fold it away
  const double rounded = (x + shift) - shift;
  return std::copysign(rounded, x);  // -0.4 gives -0, as the library does
}
}
