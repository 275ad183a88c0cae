// The sounding history, the linked lists, stack and queue, and the older
// array history. Each case runs a few operations and reports what it saw
// as one line, so the table reads as the behaviour.
#include "app/input/history.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/input/array_history.h"
#include "common/strformat.h"
#include "support/test_util.h"

namespace broma {
namespace {

// Runs short sequences of container calls and turns what they leave behind into one line of text,
// which is compared with the expected line. The destroy callback note_destroy appends station
// names to this list, so its order shows which record was dropped when; order(), gone() and
// item_text() render the histories, this list and the array items. The fixture gives each test an
// empty history of capacity 2 with that callback. As this list, the array history and the current
// sounding are global, the table test repeats SetUp and TearDown around every case.
std::vector<std::string> destroyed;

// The destroy callback of the fixture's history. It has to copy the name before freeSounding()
// releases the record.
void note_destroy(std::unique_ptr<Sounding>& s) {
  destroyed.push_back(s ? s->stid.str() : "null");
  freeSounding(s);
}

// Makes a record that is told apart by its station name alone; the caller owns it until it is
// moved into a history.
std::unique_ptr<Sounding> rec(const char* id) {
  auto s = newSounding(1, 1);
  s->stid = id;
  return s;
}

// "C B": the records newest first; "-" when empty.
std::string order(const History& h) {
  // Starts at the first element and follows next, which leads to older records. After adding A and
  // then B the result is "B A".
  std::string s;
  for (const HistoryNode* e = history_first(&h); e; e = history_next(e))
    s += (s.empty() ? "" : " ") + history_data(e)->stid.str();
  return s.empty() ? "-" : s;
}

// Joins the names in the order of the callback's calls, so "A B" means that A was destroyed first.
std::string gone() {
  std::string s;
  for (const auto& d : destroyed) s += (s.empty() ? "" : " ") + d;
  return s.empty() ? "-" : s;
}

// The item holds an untyped pointer, so this works only for items made from the address of an int,
// as the cases here do.
std::string item_text(const HistoryItem* it) { return it ? std::to_string(*static_cast<int*>(it->ptr)) : "null"; }

// One row of the table: run performs the calls and describes the outcome, seen is the text
// expected from it.
struct Case {
  const char* what;
  std::function<std::string()> run;
  std::string seen;
};

class Containers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The previous teardown also destroys records through note_destroy, so the list must be
    // emptied before each new run.
    destroyed.clear();
    reset_core_state();
    reset_array_history_state();
    history_init(&h, 2, note_destroy);
  }
  void TearDown() override {
    // Empties h and thereby allows SetUp to initialise the same object again. It must also accept
    // a history that is already empty, since a case may have destroyed it before.
    history_destroy(&h);
    reset_array_history_state();
    reset_history_state();
  }
  History h;
};

TEST_F(Containers, Operations) {
  // Static storage lets the lambda below use the array without capturing it. Each element equals
  // its index, so a printed value tells which insertion an item came from.
  static int vals[40];
  for (int i = 0; i < 40; ++i) vals[i] = i;
  auto fill_array = [](int n) {
    for (int i = 0; i < n; ++i) addHistoryItem(newHistoryItem(&vals[i]));
  };
  // The functions only run in the loop at the end, after a fresh SetUp, so they may refer to h and
  // start from an empty history.
  const std::vector<Case> cases = {
      {"add to an empty history",
       [&] {
         const int rc = history_add(&h, rec("A"));
         return strformat("rc %d size %d first %s last %s", rc, history_size(&h),
                          history_data(history_first(&h))->stid.c_str(), history_data(history_last(&h))->stid.c_str());
       },
       "rc 0 size 1 first A last A"},
      {"three adds at capacity 2 destroy the first",
       [&] {
         // The third add exceeds the capacity, and the oldest record, A, goes through the destroy
         // callback.
         for (const char* id : {"A", "B", "C"}) history_add(&h, rec(id));
         return strformat("size %d order %s destroyed %s", history_size(&h), order(h).c_str(), gone().c_str());
       },
       "size 2 order C B destroyed A"},
      {"the oldest is newest's next, the newest the oldest's prev",
       [&] {
         history_add(&h, rec("A"));
         history_add(&h, rec("B"));
         return history_data(history_next(history_first(&h)))->stid.str() + " " +
                history_data(history_prev(history_last(&h)))->stid.str() +
                (history_next(history_last(&h)) || history_prev(history_first(&h)) ? " ends linked" : " ends open");
       },
       "A B ends open"},
      {"setsize 0 refused",
       [&] {
         history_add(&h, rec("A"));
         history_add(&h, rec("B"));
         // A refusal must change nothing: both the capacity and the two records stay.
         const int rc = history_setsize(&h, 0);
         return strformat("rc %d max %d order %s", rc, h.maxsize, order(h).c_str());
       },
       "rc -1 max 2 order B A"},
      {"setsize 2 to 1 drops the oldest",
       [&] {
         history_add(&h, rec("A"));
         history_add(&h, rec("B"));
         // Returns 1 here and destroys A at once. Adding C to the smaller history then pushes out
         // B, which gives "A B".
         const int rc = history_setsize(&h, 1);
         history_add(&h, rec("C"));
         return strformat("rc %d order %s destroyed %s", rc, order(h).c_str(), gone().c_str());
       },
       "rc 1 order C destroyed A B"},
      {"removing the only element",
       [&] {
         history_add(&h, rec("A"));
         std::unique_ptr<Sounding> got;
         // Removal hands the record over to got instead of destroying it, so the callback list
         // stays empty.
         const int rc = history_remove(&h, history_first(&h), got);
         return strformat("rc %d got %s size %d head %d tail %d destroyed %s", rc, got->stid.c_str(),
                          history_size(&h), history_first(&h) != nullptr, history_last(&h) != nullptr,
                          gone().c_str());
       },
       "rc 0 got A size 0 head 0 tail 0 destroyed -"},
      {"removing the newest of two",
       [&] {
         history_add(&h, rec("A"));
         history_add(&h, rec("B"));
         std::unique_ptr<Sounding> got;
         // A becomes the newest record, and its link back to the removed B has to be cleared.
         history_remove(&h, history_first(&h), got);
         return order(h) + " prev " + (history_prev(history_first(&h)) ? "set" : "null");
       },
       "A prev null"},
      {"removes refused",
       [&] {
         std::unique_ptr<Sounding> got;
         const int empty = history_remove(&h, nullptr, got);
         // A second history supplies an element that is valid but not part of h; removing it
         // through h must be refused without touching either list.
         History other(2, note_destroy);
         history_add(&other, rec("X"));
         history_add(&h, rec("A"));
         return strformat("empty %d null-history %d null-element %d foreign %d order %s", empty,
                          history_remove(nullptr, history_first(&h), got), history_remove(&h, nullptr, got),
                          history_remove(&h, history_first(&other), got), order(h).c_str());
       },
       "empty -1 null-history -1 null-element -1 foreign -1 order A"},
      {"null arguments of the accessors",
       [&] {
         // A null history has size -1, which differs from the 0 of an empty one; the other
         // accessors return null.
         return strformat("%d %d %d %d %d %d", history_size(nullptr), history_first(nullptr) != nullptr,
                          history_last(nullptr) != nullptr, history_next(nullptr) != nullptr,
                          history_prev(nullptr) != nullptr, history_data(nullptr) != nullptr);
       },
       "-1 0 0 0 0 0"},
      {"destroy empties the history from the oldest",
       [&] {
         history_add(&h, rec("A"));
         history_add(&h, rec("B"));
         // Destroying also sets the capacity to 0; history_init() in SetUp gives it back for the
         // next case.
         history_destroy(&h);
         return strformat("size %d max %d destroyed %s", history_size(&h), h.maxsize, gone().c_str());
       },
       "size 0 max 0 destroyed A B"},
      {"a dropped current sounding leaves no current sounding",
       [&] {
         auto a = rec("A");
         // The current sounding is a plain pointer to the record. It stays valid when the
         // unique_ptr moves into the history, as the record keeps its address.
         changeGlobalSounding(a.get());
         history_add(&h, std::move(a));
         const bool before = getGlobalSounding() != nullptr;
         history_add(&h, rec("B"));
         // This add destroys A, the current sounding. The global pointer and the level count must
         // be cleared with it, or they would describe a freed record.
         history_add(&h, rec("C"));
         return strformat("before %d after %d sndg %d numlvl %d", before, getGlobalSounding() != nullptr,
                          sndg != nullptr, numlvl);
       },
       "before 1 after 0 sndg 0 numlvl 0"},
      {"dlist_ins_next with null on a non-empty list",
       [&] {
         DList<int> l(nullptr);
         dlist_ins_next(&l, nullptr, std::make_unique<int>(1));
         auto two = std::make_unique<int>(2);
         // In a list that has elements, null names no position, so the call returns -2. std::move
         // is only a cast, and a refused insert leaves the value with the caller, which "kept 1"
         // shows.
         const int rc = dlist_ins_next(&l, nullptr, std::move(two));
         // The cast gives the null pointer a type from which the template argument can be deduced.
         return strformat("rc %d size %d kept %d null-list %d", rc, dlist_size(&l), two != nullptr,
                          dlist_ins_next(static_cast<DList<int>*>(nullptr), nullptr, std::make_unique<int>(3)));
       },
       "rc -2 size 1 kept 1 null-list -1"},
      {"dlist inserts keep both directions linked",
       [&] {
         DList<int> l(nullptr);
         dlist_ins_next(&l, nullptr, std::make_unique<int>(2));
         dlist_ins_prev(&l, dlist_head(&l), std::make_unique<int>(1));  // new head
         dlist_ins_next(&l, dlist_tail(&l), std::make_unique<int>(4));  // new tail
         // Inserts before the tail, between 2 and 4: the list grows as 2, 12, 124, 1234.
         dlist_ins_prev(&l, dlist_tail(&l), std::make_unique<int>(3));
         std::string fwd, back;
         for (auto* e = dlist_head(&l); e; e = dlist_next(e)) fwd += std::to_string(*dlist_data(e));
         // Walking back from the tail checks the prev links, which a forward walk would not notice
         // if they were wrong.
         for (auto* e = dlist_tail(&l); e; e = dlist_prev(e)) back += std::to_string(*dlist_data(e));
         std::unique_ptr<int> got;
         // Takes out the 2 from the middle; the backward walk must then go from 3 straight to 1.
         dlist_remove(&l, dlist_next(dlist_head(&l)), got);
         std::string after;
         for (auto* e = dlist_tail(&l); e; e = dlist_prev(e)) after += std::to_string(*dlist_data(e));
         return fwd + " " + back + " removed " + std::to_string(*got) + " " + after;
       },
       "1234 4321 removed 2 431"},
      {"stack pops in reverse order",
       [&] {
         Stack<int> s(nullptr);
         for (int i = 1; i <= 3; ++i) stack_push(&s, std::make_unique<int>(i));
         std::string out = strformat("peek %d:", *stack_peek(&s));
         std::unique_ptr<int> v;
         while (stack_pop(&s, v) == 0) out += " " + std::to_string(*v);
         // The loop above ends when a pop on the empty stack returns something other than 0;
         // peeking then gives null.
         return out + strformat(" empty-peek %d size %d", stack_peek(&s) != nullptr, stack_size(&s));
       },
       "peek 3: 3 2 1 empty-peek 0 size 0"},
      {"queue dequeues in order",
       [&] {
         Queue<int> q(nullptr);
         for (int i = 1; i <= 3; ++i) queue_enqueue(&q, std::make_unique<int>(i));
         std::string out = strformat("peek %d:", *queue_peek(&q));
         std::unique_ptr<int> v;
         while (queue_dequeue(&q, v) == 0) out += " " + std::to_string(*v);
         queue_enqueue(&q, std::make_unique<int>(9));  // the tail was reset with the last element
         // This peek passes a null queue, not an empty one.
         return out + strformat(" empty-peek %d again %d", queue_peek(static_cast<Queue<int>*>(nullptr)) != nullptr,
                                *queue_peek(&q));
       },
       "peek 1: 1 2 3 empty-peek 0 again 9"},
      {"stack and queue are lists under their own names",
       [&] {
         // A lambda without captures can still reach a static variable. It keeps its value between
         // runs, hence the reset on the next line.
         static int freed = 0;
         freed = 0;
         const ListDestroy<int> count = [](std::unique_ptr<int>&) { ++freed; };
         Stack<int> s(nullptr);
         stack_init(&s, count);
         stack_push(&s, std::make_unique<int>(1));
         stack_push(&s, std::make_unique<int>(2));
         Queue<int> q(nullptr);
         queue_init(&q, count);
         for (int i = 1; i <= 3; ++i) queue_enqueue(&q, std::make_unique<int>(i));
         std::string walk;
         // Walks the queue with the plain list functions, which works only as long as a queue is a
         // list.
         for (auto* e = list_head(&q); e; e = list_next(e)) walk += std::to_string(*list_data(e));
         // Packs both sizes into one number: 2 on the stack and 3 in the queue give 23. Destroying
         // both then calls the callback 5 times.
         const int sizes = stack_size(&s) * 10 + queue_size(&q);
         stack_destroy(&s);
         queue_destroy(&q);
         return strformat("sizes %d walk %s freed %d after %d %d end %d", sizes, walk.c_str(), freed, stack_size(&s),
                          queue_size(&q), list_next(static_cast<ListNode<int>*>(nullptr)) != nullptr);
       },
       "sizes 23 walk 123 freed 5 after 0 0 end 0"},
      {"list removes refused",
       [&] {
         List<int> l(nullptr);
         std::unique_ptr<int> v;
         const int empty = list_rem_next(&l, nullptr, v);
         list_ins_next(&l, nullptr, std::make_unique<int>(1));
         // list_rem_next() removes the element after the given one. The only element has no
         // successor, so the call is refused and the size stays 1.
         return strformat("empty %d no-successor %d null %d size %d", empty, list_rem_next(&l, list_head(&l), v),
                          list_rem_next(static_cast<List<int>*>(nullptr), nullptr, v), list_size(&l));
       },
       "empty -1 no-successor -1 null -1 size 1"},
      {"list destroy hands each element to destroy from the head",
       [&] {
         static std::string seen;
         seen.clear();
         List<int> l([](std::unique_ptr<int>& p) { seen += std::to_string(*p); });
         // Unlike the doubly linked list, this one takes null as "insert at the head". Inserting
         // 3, 2, 1 therefore gives the order 1, 2, 3.
         for (int i = 3; i >= 1; --i) list_ins_next(&l, nullptr, std::make_unique<int>(i));
         list_destroy(&l);
         return seen + strformat(" size %d", list_size(&l));
       },
       "123 size 0"},
      {"array history: next and prev without wrap",
       [&] {
         fill_array(3);  // slots: 2 1 0
         // The cursor moves before the item is read: from slot 0 the first call returns slot 1.
         // The third call finds no slot and leaves the cursor at 3, one past the last item.
         std::string out = item_text(nextHistoryItem(false));
         out += " " + item_text(nextHistoryItem(false));
         out += " " + item_text(nextHistoryItem(false));
         out += strformat(" cursor %d", getHistoryIndex());
         setHistoryIndex(0);
         // Without wrap there is nothing before slot 0, so the result is null and the cursor stays
         // at 0.
         out += " " + item_text(prevHistoryItem(false));
         out += strformat(" cursor %d", getHistoryIndex());
         return out;
       },
       "1 0 null cursor 3 null cursor 0"},
      {"array history: wrap joins the ends",
       [&] {
         fill_array(3);
         // From the last slot, next wraps to slot 0 with value 2; prev from there wraps back to
         // slot 2 with value 0.
         setHistoryIndex(2);
         std::string out = item_text(nextHistoryItem(true));
         out += " " + item_text(prevHistoryItem(true));
         return out;
       },
       "2 0"},
      {"array history: index rules",
       [&] {
         fill_array(3);
         std::string out = item_text(getHistoryItem(0)) + " " + item_text(getHistoryItem(3)) + " " +
                           item_text(getHistoryItem(-1));
         // An index out of range goes to the opposite end: -5 selects the last slot, 2, and 4
         // selects slot 0.
         setHistoryIndex(-5);
         out += strformat(" low %d", getHistoryIndex());
         setHistoryIndex(4);
         out += strformat(" high %d", getHistoryIndex());
         // Deleting empties the slot without moving the others up. A second delete of slot 1
         // fails, reading it gives null, and the count stays 3.
         const int del = delHistoryItem(1);
         const int again = delHistoryItem(1);
         out += strformat(" del %d %d %d", del, again, delHistoryItem(40));
         return out + " " + item_text(getHistoryItem(1)) + strformat(" count %d", numHistoryItems());
       },
       "2 null null low 2 high 0 del 0 1 1 null count 3"},
      {"array history: a full table frees the oldest",
       [&] {
         // Values 0 to 32 go into 32 slots. The newest, 32, sits in slot 0, and 0 is pushed out,
         // leaving 1 in slot 31.
         fill_array(33);
         return strformat("count %d max %d", numHistoryItems(), maxitems) + " first " +
                item_text(getHistoryItem(0)) + " last " + item_text(getHistoryItem(31));
       },
       "count 32 max 32 first 32 last 1"},
      {"array history: shrinking keeps the newest",
       [&] {
         fill_array(5);
         setHistoryIndex(5);
         // Slots 4 3 2 1 0 shrink to 4 3, and the cursor is pulled from 5 down to the new count,
         // 2. The following add has to respect the new limit, so 9 pushes out 3.
         const int rc = setHistoryLimit(2);
         std::string out = strformat("rc %d count %d cursor %d ", rc, numHistoryItems(), getHistoryIndex()) +
                           item_text(getHistoryItem(0)) + " " + item_text(getHistoryItem(1)) + " " +
                           item_text(getHistoryItem(2));
         addHistoryItem(newHistoryItem(&vals[9]));
         return out + strformat(" then count %d ", numHistoryItems()) + item_text(getHistoryItem(0)) + " " +
                item_text(getHistoryItem(1));
       },
       "rc 0 count 2 cursor 2 4 3 null then count 2 9 4"},
      {"array history: refusals",
       [&] {
         // The array functions report a refusal with 1, where the linked history uses -1. On an
         // empty table next and prev return null even with wrap.
         return strformat("null-item %d limit0 %d empty-del %d next %d prev %d", addHistoryItem(nullptr),
                          setHistoryLimit(0), delHistoryItem(0), nextHistoryItem(true) != nullptr,
                          prevHistoryItem(true) != nullptr);
       },
       "null-item 1 limit0 1 empty-del 1 next 0 prev 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework has already called SetUp once and will call TearDown once more after the loop,
    // so both must bear being repeated without the other in between.
    SetUp();
    std::string seen;
    // Swallows whatever the container functions print; the case reports through its return value.
    test::capture_stdout([&] { seen = c.run(); });
    EXPECT_EQ(seen, c.seen);
    TearDown();
  }
}

TEST_F(Containers, ArrayHistoryCountLine) {
  test::ScopedTrace tracing;  // the test reads trace lines
  int v = 0;
  // The line gives the count after the insertion. The comparison is exact, so nothing else may be
  // printed.
  EXPECT_EQ(test::capture_stdout([&] { addHistoryItem(newHistoryItem(&v)); }),
            "addHistoryItem: I am now holding 1 (max=32) items\n");
}

TEST_F(Containers, DumpPrintsEveryRecord) {
  history_add(&h, rec("A"));
  history_add(&h, rec("B"));
  const std::string out = test::capture_stdout([&] { dump_history(&h); });
  // The dump goes from newest to oldest, as order() does.
  EXPECT_LT(out.find("Station ID: B"), out.find("Station ID: A"));
  // Needed beside the check above: find() returns the largest possible value for a missing text,
  // so a dump without A would pass the comparison.
  EXPECT_NE(out.find("Station ID: A"), std::string::npos);
}

TEST_F(Containers, ProgramHistoryStartsWithCapacityTwo) {
  // Works on the program's own history, hist, not on the fixture's h; the reset gives it its
  // starting capacity and callback. TearDown resets it again.
  reset_history_state();
  for (const char* id : {"A", "B", "C"}) history_add(&hist, rec(id));
  EXPECT_EQ(order(hist), "C B");
  EXPECT_EQ(hist.maxsize, 2);
  // The program's history frees records directly, so the C B sequence above adds nothing to the
  // list of destroyed names.
  EXPECT_EQ(hist.list.destroy, &freeSounding);
}

}  // namespace
}  // namespace broma
