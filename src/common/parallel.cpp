#include "common/parallel.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace broma {

namespace {

constexpr unsigned kMostThreads = 8;

bool serial_from_environment() {
  for (const char* name : {"BROMA_SERIAL", "BROMA_HAIL_SERIAL"}) {
    const char* v = std::getenv(name);
    if (v && *v && std::string_view(v) != "0") return true;
  }
  return false;
}
std::atomic<bool> serial_setting{serial_from_environment()};

// The cores this process may run on.
unsigned cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// Set on the pool's threads and on a caller while its run lasts: a piece
// that starts a run of its own does it in place.
thread_local bool in_run = false;

// Threads that wait for a round, each running the round's job with its own
// number; the caller is number 0 and returns when all have finished.
class Pool {
 public:
  static Pool& get() {
    static Pool pool;
    return pool;
  }
  unsigned size() const { return size_; }
  // False in a forked child, which has none of the threads.
  bool usable() const { return owner_ == getpid(); }

  void run(unsigned threads, const std::function<void(unsigned)>& job) {
    // One host thread at a time owns the pool.
    const std::lock_guard<std::mutex> one_caller(caller_);
    start_threads();
    threads = std::min(threads, size_.load());
    {
      const std::lock_guard<std::mutex> l(m_);
      job_ = &job;
      wanted_ = threads;
      running_ = threads - 1;
      error_ = nullptr;
      ++round_;
    }
    wake_.notify_all();
    std::exception_ptr mine;
    in_run = true;
    try {
      job(0);
    } catch (...) {
      mine = std::current_exception();
    }
    in_run = false;
    std::exception_ptr theirs;
    {
      std::unique_lock<std::mutex> l(m_);
      done_.wait(l, [&] { return running_ == 0; });
      job_ = nullptr;
      theirs = error_;
    }
    if (mine) std::rethrow_exception(mine);
    if (theirs) std::rethrow_exception(theirs);
  }

  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

 private:
  Pool() : size_(std::min(kMostThreads, cores())), owner_(getpid()) {}
  ~Pool() {
    {
      const std::lock_guard<std::mutex> l(m_);
      stop_ = true;
    }
    wake_.notify_all();
    // A forked child has none of the threads: their handles are let go.
    for (std::thread& t : threads_) usable() ? t.join() : t.detach();
  }

  // A thread the system refuses shrinks the pool to those that started, so
  // that no run waits for a worker that does not exist.
  void start_threads() {
    if (started_) return;
    started_ = true;
    try {
      for (unsigned w = 1; w < size_; ++w) threads_.emplace_back([this, w] { serve(w); });
    } catch (const std::system_error&) {
      size_ = static_cast<unsigned>(threads_.size()) + 1;
    }
  }

  void serve(unsigned w) {
    in_run = true;
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
      wake_.wait(l, [&] { return stop_ || round_ != seen; });
      if (stop_) return;
      seen = round_;
      if (w >= wanted_) continue;
      const std::function<void(unsigned)>* job = job_;
      l.unlock();
      std::exception_ptr failed;
      try {
        (*job)(w);
      } catch (...) {
        failed = std::current_exception();
      }
      l.lock();
      if (failed && !error_) error_ = failed;
      if (--running_ == 0) done_.notify_one();
    }
  }

  std::atomic<unsigned> size_;
  const pid_t owner_;
  bool started_ = false;
  std::mutex caller_;
  std::mutex m_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  const std::function<void(unsigned)>* job_ = nullptr;
  unsigned wanted_ = 0;
  unsigned running_ = 0;
  std::uint64_t round_ = 0;
  bool stop_ = false;
  std::exception_ptr error_;
};

}  // namespace

void set_serial_work(bool serial) { serial_setting = serial; }
bool serial_work() { return serial_setting; }

unsigned work_threads(std::size_t count) {
  if (serial_setting || count < 2 || in_run) return 1;
  const Pool& pool = Pool::get();
  if (!pool.usable()) return 1;
  return static_cast<unsigned>(std::min<std::size_t>(pool.size(), count));
}

void parallel_for(std::size_t count, const std::function<void(unsigned, std::size_t)>& piece) {
  const unsigned threads = work_threads(count);
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) piece(0, i);
    return;
  }
  std::atomic<std::size_t> next{0};
  Pool::get().run(threads, [&](unsigned w) {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      try {
        piece(w, i);
      } catch (...) {
        next = count;  // the others stop at their next piece
        throw;
      }
    }
  });
}

std::size_t parallel_find_first(std::size_t count, const std::function<bool(unsigned, std::size_t)>& test) {
  const unsigned threads = work_threads(count);
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i)
      if (test(0, i)) return i;
    return count;
  }
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> found{count};
  Pool::get().run(threads, [&](unsigned w) {
    for (;;) {
      const std::size_t i = next.fetch_add(1);
      if (i >= count || i >= found) return;
      bool holds = false;
      try {
        holds = test(w, i);
      } catch (...) {
        next = count;
        throw;
      }
      if (!holds) continue;
      std::size_t f = found;
      while (i < f && !found.compare_exchange_weak(f, i)) {
      }
    }
  });
  return found;
}

}  // namespace broma
