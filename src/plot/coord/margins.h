#pragma once
// The margins of the map and of the graph mode: one set of fields each,
// kept alike by one set of routines.
#include "plot/access/records.h"

namespace broma {

struct MarginSet {
  int mode;  // the plotting mode the margins belong to
  float PxyDef::*left;
  float PxyDef::*bottom;
  float PxyDef::*right;
  float PxyDef::*top;
  float PxyDef::*text_size;      // text size when they were set
  float DevWinEntry::*saved_size;  // the window's saved copy of it
};

extern const MarginSet kMapMargins;
extern const MarginSet kGraphMargins;

// Margins as both setters accept them: all in [0, 1), or each 0 or at
// least 1 (character sizes).
bool margins_accepted(float xl, float yb, float xr, float yt);

// Stores the margins whatever the mode, reruns the chain from the plot
// area and saves them with the current window.
void store_margins(const MarginSet& set, float xl, float yb, float xr, float yt);

// The setter and the query: -12 outside the set's mode, the setter -13
// for margins it does not accept (nothing changed).
void set_margins(const MarginSet& set, float xl, float yb, float xr, float yt, int& iret);
void query_margins(const MarginSet& set, float& xl, float& yb, float& xr, float& yt, int& iret);

}  // namespace broma
