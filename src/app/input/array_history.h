#pragma once
// The older history kept in a table of one-pointer cells, newest in slot 0,
// with a cursor. The table owns its cells; a cell does not own what it
// points at.
#include <memory>
#include <vector>

namespace broma {

struct HistoryItem {
  void* ptr = nullptr;
};

// The limit the first add sets.
inline constexpr short kHistoryFirstLimit = 32;

extern std::vector<std::unique_ptr<HistoryItem>> history;  // the slots
extern short maxitems;
extern short nitems;
extern short curindex;  // 0 to nitems

// 1 for a null item. A full table frees its oldest item; the others move
// down one slot and item takes slot 0. Prints the count line; 0.
int addHistoryItem(std::unique_ptr<HistoryItem> item);
// Frees the item at index and empties its slot (the count stays); 1 for
// an empty table, an index outside the table or an empty slot.
int delHistoryItem(int index);
// The cursor one item towards the older (next) or newer (prev) end, and
// that item; see the wrap rules in the source.
HistoryItem* nextHistoryItem(bool wrap);
HistoryItem* prevHistoryItem(bool wrap);
HistoryItem* getHistoryItem(int index);  // null unless 0 <= index < nitems
short getHistoryIndex();
// Below 0: the last item's index; above nitems: 0.
void setHistoryIndex(int index);
short numHistoryItems();
// n slots (new ones empty); a table made smaller than its count frees the
// oldest items. 1 for n of 0 or less or no memory, else 0.
int setHistoryLimit(int n);
std::unique_ptr<HistoryItem> newHistoryItem(void* p);

// Frees every cell and forgets the limit.
void reset_array_history_state();

}  // namespace broma
