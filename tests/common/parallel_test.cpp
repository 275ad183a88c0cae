// The work pool: every piece once, the first hit found as a serial scan
// finds it with nothing below it left untested, the serial setting on the
// caller's thread in order, a nested run in place, and a piece's exception
// handed to the caller.
#include "common/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace broma {
namespace {

// The serial setting is shared by the whole process, so each test starts threaded and puts back
// what it found.
class WorkPool : public ::testing::Test {
 protected:
  void SetUp() override {
    was_ = serial_work();
    set_serial_work(false);
  }
  void TearDown() override { set_serial_work(was_); }
  bool was_ = false;
};

TEST_F(WorkPool, EveryPieceOnceOnAtMostEightThreads) {
  for (std::size_t count : {0u, 1u, 2u, 7u, 1000u}) {
    SCOPED_TRACE(count);
    std::vector<std::atomic<int>> done(count);
    std::mutex m;
    std::set<std::thread::id> threads;
    std::set<unsigned> workers;
    // Worker numbers run from 0 to one below this, so a caller can size per-worker storage with it
    // before the run.
    const unsigned expect = work_threads(count);
    parallel_for(count, [&](unsigned w, std::size_t i) {
      ++done[i];
      // Only the two sets need the lock; the counters are atomic.
      const std::lock_guard<std::mutex> l(m);
      threads.insert(std::this_thread::get_id());
      workers.insert(w);
    });
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(done[i], 1) << i;
    EXPECT_LE(expect, 8u);
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
    EXPECT_LE(expect, std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_LE(threads.size(), expect);
    for (unsigned w : workers) EXPECT_LT(w, expect);
  }
  EXPECT_EQ(work_threads(1), 1u);
}

TEST_F(WorkPool, FindFirstIsTheSerialAnswerWithEverythingBelowTested) {
  constexpr std::size_t kCount = 500;
  for (bool serial : {false, true}) {
    set_serial_work(serial);
    // 500 equals kCount, so no piece holds and the answer expected is the count itself.
    for (std::size_t hit : {0u, 1u, 3u, 250u, 499u, 500u}) {
      SCOPED_TRACE(std::to_string(hit) + (serial ? " serial" : " threaded"));
      std::vector<std::atomic<int>> tested(kCount);
      // Every piece from hit on holds, so a run that stopped at a later one
      // would give the wrong answer.
      const std::size_t found = parallel_find_first(kCount, [&](unsigned, std::size_t i) {
        ++tested[i];
        return i >= hit;
      });
      EXPECT_EQ(found, hit);
      for (std::size_t i = 0; i < kCount; ++i) {
        // Threads may already have started pieces above the hit, so those are tested once or not
        // at all. With hit 3, pieces 0 to 3 must be tested exactly once, and a serial run must
        // leave 4 to 499 untouched.
        EXPECT_LE(tested[i], 1) << i;
        if (i <= hit && hit < kCount) {
          EXPECT_EQ(tested[i], 1) << i;
        }
        if (serial && i > hit) {
          EXPECT_EQ(tested[i], 0) << i;
        }
      }
    }
  }
}

TEST_F(WorkPool, SerialRunsInOrderOnTheCaller) {
  set_serial_work(true);
  EXPECT_EQ(work_threads(100), 1u);
  // A plain vector is enough here because all pieces run on the calling thread, one after another.
  std::vector<std::size_t> order;
  const std::thread::id caller = std::this_thread::get_id();
  parallel_for(50, [&](unsigned w, std::size_t i) {
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(std::this_thread::get_id(), caller);
    order.push_back(i);
  });
  ASSERT_EQ(order.size(), 50u);
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
}

TEST_F(WorkPool, ANestedRunIsDoneInPlace) {
  std::atomic<int> inner{0};
  parallel_for(16, [&](unsigned, std::size_t) {
    // Inside a piece the pool offers one thread, so the inner loop runs where it stands as worker
    // 0 instead of waiting for threads that the outer run occupies.
    EXPECT_EQ(work_threads(10), 1u);
    parallel_for(10, [&](unsigned w, std::size_t) {
      EXPECT_EQ(w, 0u);
      ++inner;
    });
  });
  // 16 outer pieces times 10 inner ones.
  EXPECT_EQ(inner, 160);
}

TEST_F(WorkPool, APiecesExceptionReachesTheCallerAndThePoolServesOn) {
  EXPECT_THROW(parallel_for(100,
                            [](unsigned, std::size_t i) {
                              if (i == 37) throw std::runtime_error("piece 37");
                            }),
               std::runtime_error);
  EXPECT_THROW(parallel_find_first(100,
                                   [](unsigned, std::size_t i) -> bool {
                                     // No piece holds, so without the throw the search would
                                     // return 100; the exception must win over that result.
                                     if (i == 5) throw std::runtime_error("piece 5");
                                     return false;
                                   }),
               std::runtime_error);
  // A full run after two failed ones shows that no stop mark or stored exception is carried over.
  std::atomic<int> n{0};
  parallel_for(100, [&](unsigned, std::size_t) { ++n; });
  EXPECT_EQ(n, 100);
}

}  // namespace
}  // namespace broma
