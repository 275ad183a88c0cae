#pragma once
// The memory of a slot of the grid store: zeroed floats. Large arrays are
// mapped from the system, whose pages read as zero until first written, so
// a fresh slot costs the pages its operators write: on a band of rows,
// those rows.
#include <cstddef>

namespace broma {

class DgSlotMemory {
 public:
  DgSlotMemory() = default;
  ~DgSlotMemory() { release(); }
  DgSlotMemory(DgSlotMemory&& other) noexcept;
  DgSlotMemory& operator=(DgSlotMemory&& other) noexcept;
  DgSlotMemory(const DgSlotMemory&) = delete;
  DgSlotMemory& operator=(const DgSlotMemory&) = delete;

  // n values, all zero, in place of what it held; std::bad_alloc (holding
  // none) when the memory cannot be had.
  void assign_zeros(std::size_t n);
  // Gives the memory back.
  void release() noexcept;

  float* data() noexcept { return data_; }
  const float* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }

 private:
  float* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};

}  // namespace broma
