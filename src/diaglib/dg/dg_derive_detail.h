#pragma once
// What the derived-parameter routines share: the request they pass on,
// working slots that give themselves back, and the slots' arrays.
#include <span>
#include <string>
#include <string_view>

#include "diaglib/dg/dg.h"

namespace broma::dg_detail {

// The times, levels and coordinate of a request.
struct Request {
  std::string_view time1, time2;
  int level1 = 0, level2 = -1, ivcord = 0;

  // The same times at one pressure level.
  Request on_pressure(int level) const { return {time1, time2, level, -1, 1}; }
  // The same times and coordinate at one level.
  Request at(int level) const { return {time1, time2, level, -1, ivcord}; }
};

// A routine of the derived family: (time1, time2, level1, level2, ivcord,
// parm, num, iret).
using Reader = void (*)(std::string_view, std::string_view, int, int, int, std::string_view, int, int&);

// parm by reader into slot num; its status.
inline int get(Reader reader, const Request& r, std::string_view parm, int num) {
  int iret = 0;
  reader(r.time1, r.time2, r.level1, r.level2, r.ivcord, parm, num, iret);
  return iret;
}

// The kxyd reals of slot num (empty when it has none).
inline std::span<float> slot_grid(int num) {
  std::span<float> grid;
  int kx = 0, ky = 0, k1 = 0, k2 = 0, ier = 0;
  dg_getg(num, grid, kx, ky, k1, k2, ier);
  return grid;
}

// The request's header on slot num, named parm, from the current file.
inline int name_slot(const Request& r, std::string_view parm, int num) {
  int iret = 0;
  dg_upsg(r.time1, r.time2, r.level1, r.level2, r.ivcord, _dgfile.idlun, parm, num, iret);
  return iret;
}

// A slot claimed at the current level for the life of the object.
class WorkSlot {
 public:
  WorkSlot() = default;
  WorkSlot(const WorkSlot&) = delete;
  WorkSlot& operator=(const WorkSlot&) = delete;
  ~WorkSlot() { release(); }

  // Claims the slot (once); the claim's status.
  int claim() {
    if (num_ != 0) return 0;
    int iret = 0;
    dg_nxts(num_, iret);
    if (iret != 0) num_ = 0;
    return iret;
  }
  // Takes over a slot claimed elsewhere.
  void adopt(int num) {
    release();
    num_ = num;
  }
  // Gives up ownership without releasing: the slot is the caller's now.
  int keep() {
    const int n = num_;
    num_ = 0;
    return n;
  }
  void release() {
    int ier = 0;
    if (num_ != 0) dg_frig(num_, ier);
    num_ = 0;
  }
  int num() const { return num_; }
  std::span<float> grid() const { return slot_grid(num_); }

 private:
  int num_ = 0;
};

// Claims slot w if needed and reads parm into it; the status of the first
// step that failed.
inline int get_into(WorkSlot& w, Reader reader, const Request& r, std::string_view parm) {
  const int iret = w.claim();
  return iret != 0 ? iret : get(reader, r, parm, w.num());
}

}  // namespace broma::dg_detail
