/*
 * Fits a smooth curve of cubic pieces through n knots in asspl2 and evaluates it in fval. Both
 * rely on the same layout of c, four coefficients in plain powers of u per knot, so the fit must
 * come first. fval keeps its last interval between calls and tries it before searching.
 */
#include <cstddef>

#include "plot/transform/mcidas/mcnav.h"

namespace broma {

namespace {

int fval_last = 1;  // the interval of the last evaluation, 1-based

// Coefficient k (1-4) of point i (1-based).
double& coef(std::span<double> c, int k, int i) { return c[static_cast<std::size_t>(4 * (i - 1) + k - 1)]; }
double coef(std::span<const double> c, int k, int i) { return c[static_cast<std::size_t>(4 * (i - 1) + k - 1)]; }

}  // namespace

void reset_fval_state() { fval_last = 1; }

void asspl2(int n, std::span<const double> x, std::span<const double> y, std::span<double> c) {
  if (n < 3 || x.size() < static_cast<std::size_t>(n) || y.size() < static_cast<std::size_t>(n) ||
      c.size() < 4 * static_cast<std::size_t>(n))
    return;
  const auto X = [&](int i) { return x[static_cast<std::size_t>(i - 1)]; };
  const auto Y = [&](int i) { return y[static_cast<std::size_t>(i - 1)]; };
  for (int i = 1; i < n; ++i) {
    // The slope at an inner knot is the chord across its neighbours; at the two ends it is
    // extrapolated from three points, hence n of at least 3.
    const double s = i == 1 ? 2.0 * (Y(2) - Y(1)) / (X(2) - X(1)) -
                                  ((Y(2) + Y(3)) / 2.0 - Y(1)) / ((X(2) + X(3)) / 2.0 - X(1))
                            : (Y(i + 1) - Y(i - 1)) / (X(i + 1) - X(i - 1));
    const double r = i == n - 1 ? 2.0 * (Y(n) - Y(n - 1)) / (X(n) - X(n - 1)) -
                                      (Y(n) - (Y(n - 1) + Y(n - 2)) / 2.0) / (X(n) - (X(n - 1) + X(n - 2)) / 2.0)
                                : (Y(i + 2) - Y(i)) / (X(i + 2) - X(i));
    const double m = (X(i + 1) + X(i)) / 2.0;
    const double w = (X(i + 1) - X(i)) / 2.0;
    const double dy = Y(i + 1) - Y(i);
    const double b = 0.75 * dy / w - 0.25 * (r + s);
    const double cq = 0.25 * (r - s) / w;
    const double d = 0.25 * (r + s) / (w * w) - 0.25 * dy / (w * w * w);
    const double a = 0.5 * (Y(i + 1) + Y(i)) - 0.25 * (r - s) * w;
    // The cubic was built around the midpoint m; expanding it here lets fval use u itself.
    coef(c, 1, i) = a - b * m + cq * m * m - d * m * m * m;
    coef(c, 2, i) = b - 2.0 * cq * m + 3.0 * d * m * m;
    coef(c, 3, i) = cq - 3.0 * d * m;
    coef(c, 4, i) = d;
  }
  // Row n repeats the last cubic, because the search in fval ends at i = n for u at or beyond
  // X(n).
  for (int k = 1; k <= 4; ++k) coef(c, k, n) = coef(c, k, n - 1);
}

double fval(int n, double u, std::span<const double> x, std::span<const double> c) {
  if (n < 2 || x.size() < static_cast<std::size_t>(n) || c.size() < 4 * static_cast<std::size_t>(n))
    return 0.0;
  const auto X = [&](int i) { return x[static_cast<std::size_t>(i - 1)]; };
  // A stored n has no X(i + 1) to test, so it restarts at 1.
  int i = fval_last >= n ? 1 : fval_last;
  if (!(u >= X(i) && u <= X(i + 1))) {
    i = 1;
    int j = n + 1;
    while (j > i + 1) {
      const int k = (i + j) / 2;
      if (u < X(k)) {
        j = k;
      } else {
        i = k;
      }
    }
  }
  fval_last = i;
  return coef(c, 1, i) + u * (coef(c, 2, i) + u * (coef(c, 3, i) + u * coef(c, 4, i)));
}

}  // namespace broma
