#pragma once
// A slot an operator may write into or rename without harming a grid the
// user saved.
namespace broma {

// When slot num holds a grid the user saved, copies its array and header
// to a new slot of the current level and hands that back in num; any
// other slot is left as it is. The slot taking's status.
void dg_unsaved(int& num, int& iret);
// Copies slot num, array and header, to a new slot of the current level
// and hands that back in num, whatever it holds.
void dg_cpys(int& num, int& iret);

}  // namespace broma
