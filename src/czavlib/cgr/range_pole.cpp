// Closing an unrolled polygon along the pole line.
#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "czavlib/cgr/cgr.h"
#include "czavlib/cgr/cgr_detail.h"

namespace broma {

using namespace cgr_detail;

namespace {

constexpr float kBig = 3.4028235e38f;

struct Node {
  double x = 0, y = 0;
  int next = 0, prev = 0;
  int roll = 0;
  float cross = RMISSD;
};

// The polygon as a ring of nodes in one container; node 0 is the first
// point, where every walk starts.
class Ring {
 public:
  explicit Ring(std::size_t capacity) { nodes_.reserve(capacity); }

  void build(std::size_t n, std::span<const float> lx, std::span<const float> ly,
             std::span<const int> r, std::span<const float> c) {
    for (std::size_t i = 0; i < n; ++i) {
      const int k = static_cast<int>(i);
      const int last = static_cast<int>(n) - 1;
      nodes_.push_back({lx[i], ly[i], k == last ? 0 : k + 1, k == 0 ? last : k - 1, r[i], c[i]});
    }
  }

  // The node after which the pole is passed: the crossing segment that
  // reaches farthest toward it, when the neighbouring crossings run the
  // same way; -1 for none.
  int chosen(bool north) const {
    float far = north ? -kBig : kBig;
    int pick = -1;
    walk([&](int i) {
      const Node& a = nodes_[static_cast<std::size_t>(i)];
      if (no_crossing(a.cross)) return;
      const double ys = at(a.next).y;
      const double y = north ? std::max(a.y, ys) : std::min(a.y, ys);
      if (north ? y > far : y < far) {
        far = static_cast<float>(y);
        pick = i;
      }
    });
    if (pick < 0 || (north ? !(far > 0.0f) : !(far < 0.0f))) return -1;
    const int d = direction(pick);
    if (d != direction(crossing_from(pick, true)) && d != direction(crossing_from(pick, false)))
      return -1;
    return pick;
  }

  // Up the seam to the pole line, along it one turn and back down; the
  // nodes after the detour move that turn back.
  void pass_pole(int i, bool north) {
    const Node a = at(i);
    const Node& b = at(a.next);
    const double dx = b.x - a.x;
    // A segment that starts and ends on the seam meets it at its start.
    const auto p = static_cast<float>(dx != 0.0 ? (a.cross - a.x) / dx : 0.0);
    const auto y_mid = static_cast<float>(a.y + (b.y - a.y) * p);
    const double s = direction(i) < 0 ? kTurn : -kTurn;
    const double pole = north ? kHalfTurn : -kHalfTurn;
    const double cross = a.cross;
    const bool last = a.next == 0;
    int k = i;
    const std::array<std::pair<double, double>, 4> detour{
        {{cross, y_mid}, {cross, pole}, {cross + s, pole}, {cross + s, y_mid}}};
    for (const auto& [x, y] : detour) k = insert_after(k, x, y, a.roll);
    shift(last ? 0 : at(k).next, s);
  }

  // Writes the ring back from its first node.
  void store(std::span<float> lx, std::span<float> ly, std::span<int> r, int& nout, int& lo,
             int& hi) const {
    std::size_t n = 0;
    lo = kMaxTurn;
    hi = kMinTurn;
    walk([&](int i) {
      const Node& a = at(i);
      lx[n] = static_cast<float>(a.x);
      ly[n] = static_cast<float>(a.y);
      r[n] = a.roll;
      lo = std::min(lo, a.roll);
      hi = std::max(hi, a.roll);
      ++n;
    });
    nout = static_cast<int>(n);
  }

 private:
  const Node& at(int i) const { return nodes_[static_cast<std::size_t>(i)]; }
  Node& at(int i) { return nodes_[static_cast<std::size_t>(i)]; }

  template <class F>
  void walk(F f) const {
    if (nodes_.empty()) return;
    int i = 0;
    do {
      f(i);
      i = at(i).next;
    } while (i != 0);
  }

  int direction(int i) const { return at(at(i).next).roll - at(i).roll; }

  // The nearest crossing node after (or before) i; i itself when none.
  int crossing_from(int i, bool forward) const {
    for (int k = forward ? at(i).next : at(i).prev; k != i;
         k = forward ? at(k).next : at(k).prev)
      if (!no_crossing(at(k).cross)) return k;
    return i;
  }

  int insert_after(int i, double x, double y, int roll) {
    const int k = static_cast<int>(nodes_.size());
    const int after = at(i).next;
    nodes_.push_back({x, y, after, i, roll, RMISSD});
    at(i).next = k;
    at(after).prev = k;
    return k;
  }

  // Moves the nodes from `from` up to the first node (every node once when
  // `from` is the first) by s and a turn; missing points stay missing.
  void shift(int from, double s) {
    const int turn = s > 0 ? 1 : -1;
    int i = from;
    do {
      Node& a = at(i);
      if (!missing_pt(a.x, a.y)) a.x += s;
      a.roll += turn;
      i = a.next;
    } while (i != 0);
  }

  std::vector<Node> nodes_;
};

}  // namespace

void range_pole(int npts, std::span<float> lx, std::span<float> ly, std::span<int> r,
                std::span<const float> c, int& nout, int& minroll, int& maxroll, int& iret) {
  iret = 0;
  nout = 0;
  minroll = kMaxTurn;
  maxroll = kMinTurn;
  if (npts < 1) return;
  const auto n = static_cast<std::size_t>(npts);
  if (lx.size() < n + 8 || ly.size() < n + 8 || r.size() < n + 8 || c.size() < n) {
    iret = CGR_REFUSED;
    return;
  }
  try {
    Ring ring(n + 8);
    ring.build(n, lx, ly, r, c);
    for (bool north : {true, false}) {
      const int i = ring.chosen(north);
      if (i >= 0) ring.pass_pole(i, north);
      ring.store(lx, ly, r, nout, minroll, maxroll);
    }
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", "CGR_RANGE - pp");
    nout = 0;
    minroll = kMaxTurn;
    maxroll = kMinTurn;
    iret = CGR_REFUSED;
  }
}

}  // namespace broma
