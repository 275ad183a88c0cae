// Point reduction: adaptive random subdivision of a polyline, block by
// block, until every sampled piece is flat within the tolerance.
#include <cmath>
#include <ctime>
#include <random>

#include "zavlib/cv/cv.h"
#include "zavlib/cv/cv_detail.h"

namespace broma {

using namespace cv_detail;

CvSeedFn cv_seed_hook = nullptr;

void reset_cv_state() { cv_seed_hook = nullptr; }

namespace {

// Pieces are never split deeper than this: each split takes at least 45%
// off a piece, so deeper pieces lie far below a device unit, and a
// tolerance too small for rounding noise cannot run away.
constexpr int kMaxDepth = 32;
constexpr double kSame = 1e-6;
constexpr double kRandMax = 2147483647.0;

struct Sample {
  double x = 0, y = 0, t = 0;
};

// The state of one reduction.
class Aspc {
 public:
  Aspc(std::size_t n, std::span<const float> x, std::span<const float> y, float tol,
       std::span<float> xo, std::span<float> yo)
      : n_(n), x_(x), y_(y), tol_(tol), xo_(xo), yo_(yo), cap_(std::min(xo.size(), yo.size())) {}

  // One stretch of the curve, t from a to b.
  void aspc_aspc(double a, double b) {
    gen_.seed(cv_seed_hook != nullptr ? cv_seed_hook()
                                      : static_cast<unsigned>(std::time(nullptr)));
    aspc_sample(aspc_gamma(a), aspc_gamma(b), 0);
  }

  int count() const { return static_cast<int>(nout_); }
  bool full() const { return full_; }

 private:
  // The curve point at parameter t: input point i at t = i, straight
  // between neighbours.
  Sample aspc_gamma(double t) const {
    if (std::fabs(t) < kSame) return point(0, t);
    const auto i = static_cast<std::size_t>(t);
    const double f = t - static_cast<double>(i);
    if (std::fabs(f) < kSame || i + 1 >= n_) return point(std::min(i, n_ - 1), t);
    return {x_[i] + f * (static_cast<double>(x_[i + 1]) - x_[i]),
            y_[i] + f * (static_cast<double>(y_[i + 1]) - y_[i]), t};
  }

  Sample point(std::size_t i, double t) const { return {x_[i], y_[i], t}; }

  void aspc_sample(const Sample& p, const Sample& q, int depth) {
    if (full_) return;
    const double u = 0.45 + 0.1 * static_cast<double>(gen_()) / kRandMax;
    const Sample r = aspc_gamma(p.t + u * (q.t - p.t));
    if (depth >= kMaxDepth || aspc_flat(p, q, r)) {
      aspc_line(p, q);
      return;
    }
    aspc_sample(p, r, depth + 1);
    aspc_sample(r, q, depth + 1);
  }

  // Twice the area of the triangle p, q, r, squared, against the tolerance.
  bool aspc_flat(const Sample& p, const Sample& q, const Sample& r) const {
    const auto z =
        static_cast<float>((p.x - r.x) * (q.y - r.y) - (q.x - r.x) * (p.y - r.y));
    return z * z < tol_;
  }

  void aspc_line(const Sample& p, const Sample& q) {
    if (nout_ == 0) put(p);
    if (nout_ > 0 && std::fabs(q.x - xo_[nout_ - 1]) < kSame &&
        std::fabs(q.y - yo_[nout_ - 1]) < kSame)
      return;
    put(q);
  }

  void put(const Sample& s) {
    if (nout_ >= cap_) {
      full_ = true;
      return;
    }
    xo_[nout_] = static_cast<float>(s.x);
    yo_[nout_] = static_cast<float>(s.y);
    ++nout_;
  }

  std::size_t n_;
  std::span<const float> x_, y_;
  float tol_;
  std::span<float> xo_, yo_;
  std::size_t cap_;
  std::size_t nout_ = 0;
  bool full_ = false;
  std::minstd_rand gen_;
};

}  // namespace

void cv_rduc(int npts, std::span<const float> xpts, std::span<const float> ypts, float filt,
             int& nout, std::span<float> xout, std::span<float> yout, int& iret) {
  iret = CV_OK;
  nout = 0;
  const std::size_t n = usable(npts, xpts, ypts);
  const float tol = 0.05f * filt;
  // No piece is ever flat below a positive tolerance.
  if (!(tol > 0.0f)) {
    hand_back(n, xpts, ypts, xout, yout, nout);
    return;
  }
  if (n == 0) return;
  std::size_t k = n / 10 >= 2 ? n / 10 - 1 : 1;
  Aspc walk(n, xpts, ypts, tol, xout, yout);
  for (std::size_t j = 0; j < n && !walk.full(); j += k)
    walk.aspc_aspc(static_cast<double>(j), static_cast<double>(std::min(j + k, n - 1)));
  nout = walk.count();
}

}  // namespace broma
