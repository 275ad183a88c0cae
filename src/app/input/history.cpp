// The history of loaded soundings, a bounded list over the owning linked list.
#include "app/input/history.h"

#include <cstdio>

namespace broma {

// Keeps the newest record at the list head and the oldest at the tail, so adding works on the head
// and dropping on the tail. history_init clears the old contents with the old destroy function
// before it installs the new one and the capacity, so it can run again on a filled history.
History hist(2, freeSounding);

namespace {

// dlist_remove hands the record back undestroyed, so the destroy function has to be called here;
// whatever it leaves in old is freed on return.
void drop_oldest(History* h) {
  std::unique_ptr<Sounding> old;
  const ListDestroy<Sounding> destroy = h->list.destroy;
  if (dlist_remove(&h->list, h->list.tail, old) == LIST_OK && destroy) destroy(old);
}

}  // namespace

void history_init(History* h, int max, ListDestroy<Sounding> destroy) {
  if (!h) return;
  history_destroy(h);
  dlist_init(&h->list, destroy);
  // A max below 1 is refused here, which leaves the capacity at the 0 that history_destroy set.
  history_setsize(h, max);
}

void history_destroy(History* h) {
  if (!h) return;
  dlist_destroy(&h->list);
  h->maxsize = 0;
}

int history_setsize(History* h, int max) {
  if (!h || max < 1) return -1;
  while (h->list.size > max) drop_oldest(h);
  h->maxsize = max;
  return max;
}

int history_add(History* h, std::unique_ptr<Sounding>&& record) {
  if (!h) return LIST_NO_LIST;
  // A history whose capacity was never set keeps the newest record only.
  while (h->list.size > 0 && h->list.size >= h->maxsize) drop_oldest(h);
  // With capacity 2 and records B, A, adding C has dropped A by now, and the list becomes C, B.
  return dlist_ins_prev(&h->list, h->list.head.get(), std::move(record));
}

HistoryNode* history_first(const History* h) { return h ? dlist_head(&h->list) : nullptr; }
HistoryNode* history_last(const History* h) { return h ? dlist_tail(&h->list) : nullptr; }
HistoryNode* history_next(const HistoryNode* e) { return dlist_next(e); }
HistoryNode* history_prev(const HistoryNode* e) { return dlist_prev(e); }
Sounding* history_data(const HistoryNode* e) { return dlist_data(e); }
int history_size(const History* h) { return h ? h->list.size : -1; }

int history_remove(History* h, HistoryNode* e, std::unique_ptr<Sounding>& data) {
  if (!h) return LIST_NO_LIST;
  return dlist_remove(&h->list, e, data);
}

void dump_history(const History* h) {
  for (const HistoryNode* e = history_first(h); e; e = history_next(e)) {
    if (const Sounding* s = history_data(e))
      printSounding(s);
    else
      std::fputs("Sounding data is NULL.\n", stdout);
  }
}

void flipflopsounding() {}

void reset_history_state() { history_init(&hist, 2, freeSounding); }

}  // namespace broma
