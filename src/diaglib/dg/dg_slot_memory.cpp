#include "diaglib/dg/dg_slot_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace broma {

namespace {

// From this size on an array is mapped: below it the heap is cheaper than
// the system calls.
constexpr std::size_t kMappedBytes = std::size_t{1} << 17;

// Mapped arrays given back: their pages are returned to the system (they
// read as zero again) but the address ranges are kept for the next array
// of the same size, as a store set up afresh claims the same sizes again.
struct Unused {
  void* at;
  std::size_t bytes;
};
constexpr std::size_t kKeptRanges = 128;
// Never destroyed: stores that are themselves static give their arrays back
// at exit, after this file's statics may be gone.
std::vector<Unused>& unused_ranges() {
  static auto* const kept = new std::vector<Unused>();
  return *kept;
}

void* mapped_zeros(std::size_t bytes) {
  std::vector<Unused>& unused = unused_ranges();
  for (std::size_t i = unused.size(); i-- > 0;) {
    if (unused[i].bytes != bytes) continue;
    void* p = unused[i].at;
    unused.erase(unused.begin() + static_cast<std::ptrdiff_t>(i));
    return p;
  }
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void give_back(void* p, std::size_t bytes) noexcept {
  std::vector<Unused>& unused = unused_ranges();
  if (unused.size() < kKeptRanges && madvise(p, bytes, MADV_DONTNEED) == 0) {
    try {
      unused.push_back({p, bytes});
      return;
    } catch (...) {
    }
  }
  munmap(p, bytes);
}

}  // namespace

DgSlotMemory::DgSlotMemory(DgSlotMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

DgSlotMemory& DgSlotMemory::operator=(DgSlotMemory&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

void DgSlotMemory::assign_zeros(std::size_t n) {
  release();
  if (n == 0) return;
  if (n > static_cast<std::size_t>(-1) / sizeof(float)) throw std::bad_alloc();
  const std::size_t bytes = n * sizeof(float);
  void* p = nullptr;
  if (bytes >= kMappedBytes) {
    p = mapped_zeros(bytes);
    if (!p) throw std::bad_alloc();
    mapped_ = true;
  } else {
    p = std::calloc(n, sizeof(float));
    if (!p) throw std::bad_alloc();
  }
  data_ = static_cast<float*>(p);
  size_ = n;
}

void DgSlotMemory::release() noexcept {
  if (!data_) return;
  if (mapped_) give_back(data_, size_ * sizeof(float));
  else std::free(data_);
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}

}  // namespace broma
