#pragma once
// Linked lists that own what they hold: a doubly linked list (under the
// sounding history), and a singly linked list with a stack and a queue on
// it.
//
// A list owns its elements and their data. The destroy function, when set,
// is handed the data of every element the list removes on its own (destroy
// and the history's drops); whatever it leaves in the pointer is freed with
// the element. A remove hands the data back to the caller instead.
//
// Inserting takes the data by rvalue reference and moves from it only when
// the element was made, so on a failure the caller still owns it.
//
// An element given to an operation must belong to the list: an element of
// another list is refused like a null one.
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace broma {

// Statuses of the list operations.
inline constexpr int LIST_OK = 0;
inline constexpr int LIST_NO_LIST = -1;     // null list, element or empty list
inline constexpr int LIST_NO_ELEMENT = -2;  // null element in a non-empty list
inline constexpr int LIST_NO_MEMORY = -3;

template <class T>
using ListDestroy = void (*)(std::unique_ptr<T>&);

namespace list_detail {

// What both lists hold: the elements from the head, owned through next.
template <class T, class Node>
struct Chain {
  Chain() = default;
  explicit Chain(ListDestroy<T> d) : destroy(d) {}
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;

  int size = 0;
  ListDestroy<T> destroy = nullptr;
  std::unique_ptr<Node> head;
  Node* tail = nullptr;
};

// A new element holding data, moved from only when the element was made;
// null when memory is exhausted.
template <class Node, class T>
std::unique_ptr<Node> make_node(std::unique_ptr<T>& data) {
  std::unique_ptr<Node> node;
  try {
    node = std::make_unique<Node>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  node->item = std::move(data);
  return node;
}

template <class T, class Node>
int size_of(const Chain<T, Node>* list) {
  return list ? list->size : -1;
}

}  // namespace list_detail

template <class T>
struct DListNode {
  std::unique_ptr<T> item;
  std::unique_ptr<DListNode> next;  // towards the tail; owns it
  DListNode* prev = nullptr;        // towards the head
};

template <class T>
struct DList;
template <class T>
void dlist_destroy(DList<T>* list);

template <class T>
struct DList : list_detail::Chain<T, DListNode<T>> {
  using list_detail::Chain<T, DListNode<T>>::Chain;
  ~DList() { dlist_destroy(this); }
};

namespace list_detail {

// Whether e is an element of the list (the ends are answered at once).
template <class Node, class List>
bool holds(const List* list, const Node* e) {
  if (!e) return false;
  if (e == list->head.get() || e == list->tail) return true;
  for (const Node* n = list->head.get(); n; n = n->next.get())
    if (n == e) return true;
  return false;
}

// Hands data to the destroy function, then frees what is left of it.
template <class T>
void dispose(ListDestroy<T> destroy, std::unique_ptr<T> data) {
  if (destroy) destroy(data);
}

// Unlinks an element known to belong to the list.
template <class T>
std::unique_ptr<T> unlink(DList<T>* list, DListNode<T>* e) {
  std::unique_ptr<DListNode<T>>& owner = e->prev ? e->prev->next : list->head;
  std::unique_ptr<DListNode<T>> node = std::move(owner);
  if (node->next)
    node->next->prev = node->prev;
  else
    list->tail = node->prev;
  owner = std::move(node->next);
  --list->size;
  return std::move(node->item);
}

}  // namespace list_detail

template <class T>
void dlist_init(DList<T>* list, ListDestroy<T> destroy) {
  if (!list) return;
  dlist_destroy(list);
  list->destroy = destroy;
}

template <class T>
void dlist_destroy(DList<T>* list) {
  if (!list) return;
  const ListDestroy<T> destroy = list->destroy;
  while (list->tail) list_detail::dispose(destroy, list_detail::unlink(list, list->tail));
  list->destroy = nullptr;
}

template <class T>
int dlist_ins_next(DList<T>* list, std::type_identity_t<DListNode<T>>* e, std::unique_ptr<T>&& data) {
  if (!list) return LIST_NO_LIST;
  if (list->size > 0 && (!e || !list_detail::holds(list, e))) return LIST_NO_ELEMENT;
  std::unique_ptr<DListNode<T>> node = list_detail::make_node<DListNode<T>>(data);
  if (!node) return LIST_NO_MEMORY;
  DListNode<T>* n = node.get();
  if (list->size == 0) {
    list->head = std::move(node);
    list->tail = n;
  } else {
    n->next = std::move(e->next);
    n->prev = e;
    if (n->next)
      n->next->prev = n;
    else
      list->tail = n;
    e->next = std::move(node);
  }
  ++list->size;
  return LIST_OK;
}

template <class T>
int dlist_ins_prev(DList<T>* list, std::type_identity_t<DListNode<T>>* e, std::unique_ptr<T>&& data) {
  if (!list) return LIST_NO_LIST;
  if (list->size > 0 && (!e || !list_detail::holds(list, e))) return LIST_NO_ELEMENT;
  if (list->size == 0 || e->prev) return dlist_ins_next(list, list->size == 0 ? nullptr : e->prev, std::move(data));
  // A new head.
  std::unique_ptr<DListNode<T>> node = list_detail::make_node<DListNode<T>>(data);
  if (!node) return LIST_NO_MEMORY;
  node->next = std::move(list->head);
  node->next->prev = node.get();
  list->head = std::move(node);
  ++list->size;
  return LIST_OK;
}

template <class T>
int dlist_remove(DList<T>* list, std::type_identity_t<DListNode<T>>* e, std::unique_ptr<T>& data) {
  if (!list || !e || list->size == 0 || !list_detail::holds(list, e)) return LIST_NO_LIST;
  data = list_detail::unlink(list, e);
  return LIST_OK;
}

template <class T>
DListNode<T>* dlist_head(const DList<T>* list) {
  return list ? list->head.get() : nullptr;
}
template <class T>
DListNode<T>* dlist_tail(const DList<T>* list) {
  return list ? list->tail : nullptr;
}
template <class T>
DListNode<T>* dlist_next(const DListNode<T>* e) {
  return e ? e->next.get() : nullptr;
}
template <class T>
DListNode<T>* dlist_prev(const DListNode<T>* e) {
  return e ? e->prev : nullptr;
}
template <class T>
T* dlist_data(const DListNode<T>* e) {
  return e ? e->item.get() : nullptr;
}
template <class T>
int dlist_size(const DList<T>* list) {
  return list_detail::size_of(list);
}

// The singly linked list.

template <class T>
struct ListNode {
  std::unique_ptr<T> item;
  std::unique_ptr<ListNode> next;
};

template <class T>
struct List;
template <class T>
void list_destroy(List<T>* list);

template <class T>
struct List : list_detail::Chain<T, ListNode<T>> {
  using list_detail::Chain<T, ListNode<T>>::Chain;
  ~List() { list_destroy(this); }
};

template <class T>
int list_ins_next(List<T>* list, std::type_identity_t<ListNode<T>>* e, std::unique_ptr<T>&& data) {
  if (!list) return LIST_NO_LIST;
  if (e && !list_detail::holds(list, e)) return LIST_NO_LIST;
  // This list answers a failed allocation like a missing list.
  std::unique_ptr<ListNode<T>> node = list_detail::make_node<ListNode<T>>(data);
  if (!node) return LIST_NO_LIST;
  ListNode<T>* n = node.get();
  std::unique_ptr<ListNode<T>>& owner = e ? e->next : list->head;
  node->next = std::move(owner);
  owner = std::move(node);
  if (!n->next) list->tail = n;
  ++list->size;
  return LIST_OK;
}

template <class T>
int list_rem_next(List<T>* list, std::type_identity_t<ListNode<T>>* e, std::unique_ptr<T>& data) {
  if (!list || list->size == 0) return LIST_NO_LIST;
  if (e && (!list_detail::holds(list, e) || !e->next)) return LIST_NO_LIST;
  std::unique_ptr<ListNode<T>>& owner = e ? e->next : list->head;
  std::unique_ptr<ListNode<T>> node = std::move(owner);
  owner = std::move(node->next);
  if (!owner) list->tail = e;
  data = std::move(node->item);
  --list->size;
  return LIST_OK;
}

template <class T>
void list_init(List<T>* list, ListDestroy<T> destroy) {
  if (!list) return;
  list_destroy(list);
  list->destroy = destroy;
}

template <class T>
void list_destroy(List<T>* list) {
  if (!list) return;
  const ListDestroy<T> destroy = list->destroy;
  while (list->head) {
    std::unique_ptr<T> data;
    list_rem_next(list, nullptr, data);
    list_detail::dispose(destroy, std::move(data));
  }
  list->destroy = nullptr;
}

template <class T>
ListNode<T>* list_head(const List<T>* list) {
  return list ? list->head.get() : nullptr;
}
template <class T>
ListNode<T>* list_tail(const List<T>* list) {
  return list ? list->tail : nullptr;
}
template <class T>
ListNode<T>* list_next(const ListNode<T>* e) {
  return e ? e->next.get() : nullptr;
}
template <class T>
T* list_data(const ListNode<T>* e) {
  return e ? e->item.get() : nullptr;
}
template <class T>
int list_size(const List<T>* list) {
  return list_detail::size_of(list);
}

// A stack pushes and pops at the head; a queue enqueues after the tail and
// dequeues the head.

template <class T>
using Stack = List<T>;
template <class T>
using Queue = List<T>;

template <class T>
void stack_init(Stack<T>* s, ListDestroy<T> destroy) {
  list_init(s, destroy);
}
template <class T>
void stack_destroy(Stack<T>* s) {
  list_destroy(s);
}
template <class T>
int stack_size(const Stack<T>* s) {
  return list_size(s);
}
template <class T>
int stack_push(Stack<T>* s, std::unique_ptr<T>&& data) {
  return list_ins_next(s, nullptr, std::move(data));
}
template <class T>
int stack_pop(Stack<T>* s, std::unique_ptr<T>& data) {
  return list_rem_next(s, nullptr, data);
}
template <class T>
T* stack_peek(const Stack<T>* s) {
  return list_data(list_head(s));
}

template <class T>
void queue_init(Queue<T>* q, ListDestroy<T> destroy) {
  list_init(q, destroy);
}
template <class T>
void queue_destroy(Queue<T>* q) {
  list_destroy(q);
}
template <class T>
int queue_size(const Queue<T>* q) {
  return list_size(q);
}
template <class T>
int queue_enqueue(Queue<T>* q, std::unique_ptr<T>&& data) {
  return list_ins_next(q, list_tail(q), std::move(data));
}
template <class T>
int queue_dequeue(Queue<T>* q, std::unique_ptr<T>& data) {
  return list_rem_next(q, nullptr, data);
}
template <class T>
T* queue_peek(const Queue<T>* q) {
  return list_data(list_head(q));
}

}  // namespace broma
