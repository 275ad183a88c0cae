#pragma once
// Independent pieces of one computation across a small pool of threads: at
// most 8, never more than the machine's cores, the calling thread being one
// of them. The pool's threads are started on first use and wait between
// runs. Every run returns only when all its pieces are done, so the caller
// sees one call as before; pieces read what the caller prepared and write
// only their own results, and the values are the same as in a serial run.
//
// The serial setting runs every piece on the calling thread, in order. It
// starts set when the environment variable BROMA_SERIAL (or its older name
// BROMA_HAIL_SERIAL) is set to anything but "" or "0".
#include <cstddef>
#include <functional>

namespace broma {

void set_serial_work(bool serial);
bool serial_work();

// The threads a run over count pieces uses: 1 when serial, for fewer than
// two pieces, or in a child process forked from the one that started the
// pool.
unsigned work_threads(std::size_t count);

// Calls piece(worker, i) for every i in [0, count), worker being the
// thread's number in [0, work_threads(count)); pieces are handed out in
// increasing order. A piece that throws ends the run with that exception
// once the others have stopped.
void parallel_for(std::size_t count, const std::function<void(unsigned worker, std::size_t i)>& piece);

// The smallest i in [0, count) for which test(worker, i) holds, or count.
// Pieces are handed out in increasing order and none is begun past an i
// already known to hold, so every i below the answer has been tested; some
// past it may have been tested too.
std::size_t parallel_find_first(std::size_t count, const std::function<bool(unsigned worker, std::size_t i)>& test);

}  // namespace broma
