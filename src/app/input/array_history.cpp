// The older history: a table of one-pointer cells with a cursor.
#include "app/input/array_history.h"

#include <cstdio>
#include <new>

#include "common/trace.h"

namespace broma {

// Slot 0 holds the newest item and slot nitems - 1 the oldest. maxitems follows the vector's size,
// and 0 means that no limit has been set yet.
std::vector<std::unique_ptr<HistoryItem>> history;
short maxitems = 0;
short nitems = 0;
short curindex = 0;

namespace {

std::size_t slot(int index) { return static_cast<std::size_t>(index); }

}  // namespace

int setHistoryLimit(int n) {
  if (n <= 0 || n > 32767) return 1;
  try {
    // Shrinking destroys the cells in the highest slots, which are the oldest items. The count and
    // then the cursor are cut afterwards, in that order, because the cursor is bounded by the
    // count.
    history.resize(slot(n));
  } catch (const std::bad_alloc&) {
    return 1;
  }
  maxitems = static_cast<short>(n);
  if (nitems > maxitems) nitems = maxitems;
  if (curindex > nitems) curindex = nitems;
  return 0;
}

int addHistoryItem(std::unique_ptr<HistoryItem> item) {
  if (!item) return 1;
  if (maxitems == 0 && setHistoryLimit(kHistoryFirstLimit) != 0) return 1;
  if (nitems >= maxitems) {
    history[slot(maxitems - 1)].reset();  // the oldest goes
    nitems = static_cast<short>(maxitems - 1);
  }
  // The shift runs from the oldest end, so a move never lands on a cell that still has to move.
  // With 32 of 32 slots used, slot 31 is freed, nitems becomes 31 and slot 30 moves to 31 first.
  // The cursor keeps its number, so it then names the item one newer.
  for (int i = nitems; i > 0; --i) history[slot(i)] = std::move(history[slot(i - 1)]);
  history[0] = std::move(item);
  ++nitems;
  trace_printf("addHistoryItem: I am now holding %d (max=%d) items\n", nitems, maxitems);
  return 0;
}

int delHistoryItem(int index) {
  if (nitems == 0 || index < 0 || index >= maxitems || !history[slot(index)]) return 1;
  history[slot(index)].reset();
  return 0;
}

// Without wrap, moving past the last item returns null with the cursor just
// after it, and moving back from the first returns null; with wrap the ends
// join.
HistoryItem* nextHistoryItem(bool wrap) {
  if (nitems == 0) return nullptr;
  if (curindex + 1 >= nitems) {
    if (!wrap) {
      // With 3 items and the cursor at 2, this parks it at 3, so a following prevHistoryItem
      // returns the last item again instead of skipping it.
      curindex = nitems;
      return nullptr;
    }
    curindex = 0;
  } else {
    ++curindex;
  }
  return history[slot(curindex)].get();
}

HistoryItem* prevHistoryItem(bool wrap) {
  if (nitems == 0) return nullptr;
  if (curindex <= 0) {
    if (!wrap) {
      curindex = 0;
      return nullptr;
    }
    curindex = static_cast<short>(nitems - 1);
  } else {
    --curindex;
  }
  return history[slot(curindex)].get();
}

HistoryItem* getHistoryItem(int index) {
  if (index < 0 || index >= nitems) return nullptr;
  return history[slot(index)].get();
}

short getHistoryIndex() { return curindex; }

void setHistoryIndex(int index) {
  if (index < 0)
    curindex = static_cast<short>(nitems > 0 ? nitems - 1 : 0);
  else if (index > nitems)
    curindex = 0;
  else
    curindex = static_cast<short>(index);
}

short numHistoryItems() { return nitems; }

std::unique_ptr<HistoryItem> newHistoryItem(void* p) {
  try {
    auto cell = std::make_unique<HistoryItem>();
    cell->ptr = p;
    return cell;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void reset_array_history_state() {
  history.clear();
  maxitems = 0;
  nitems = 0;
  curindex = 0;
}

}  // namespace broma
