#pragma once
// The history of loaded soundings: the most recent records, newest first,
// up to a capacity; adding to a full history drops (and destroys) the
// oldest. The history owns the records it holds.
//
// hist is the program's history: capacity 2 with freeSounding from the
// start, so a loader can add to it before the program start-up sets it up
// again with history_init.
#include <memory>

#include "app/core/sounding.h"
#include "app/input/lists.h"

namespace broma {

using HistoryNode = DListNode<Sounding>;

struct History {
  History() = default;
  History(int max, ListDestroy<Sounding> destroy) : list(destroy), maxsize(max) {}

  DList<Sounding> list;
  int maxsize = 0;
};

extern History hist;

// Empties h (destroying what it held), then sets the capacity and the
// destroy function.
void history_init(History* h, int max, ListDestroy<Sounding> destroy);
// Destroys every record from the oldest and empties the record.
void history_destroy(History* h);
// -1 (nothing changes) when max is below 1; otherwise drops the oldest
// records beyond max, sets the capacity and returns max.
int history_setsize(History* h, int max);
// Drops the oldest when full, then makes record the newest. 0, or the
// list's status (record then stays with the caller).
int history_add(History* h, std::unique_ptr<Sounding>&& record);

HistoryNode* history_first(const History* h);  // newest
HistoryNode* history_last(const History* h);   // oldest
HistoryNode* history_next(const HistoryNode* e);  // next older
HistoryNode* history_prev(const HistoryNode* e);  // next newer
Sounding* history_data(const HistoryNode* e);
int history_size(const History* h);  // -1 for a null history
// Unlinks e and hands its record back (not destroyed); 0, or -1 for a
// null history or element, an element of another list or an empty history.
int history_remove(History* h, HistoryNode* e, std::unique_ptr<Sounding>& data);

// Prints every record with printSounding.
void dump_history(const History* h);
// Kept for the old interface; does nothing, and nothing calls it.
void flipflopsounding();

// Destroys hist's records and sets it back to capacity 2 with freeSounding.
void reset_history_state();

}  // namespace broma
