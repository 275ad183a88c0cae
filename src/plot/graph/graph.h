#pragma once
// Graph set-up in graph mode: the axis types (x: 1 linear, 2 logarithmic,
// 3 kappa, 4 skew, 5 polar radius; y: 1, 2, 3, 5 polar angle; polar is
// always 5 with 5), the data bounds and the height-to-width ratio; the
// graph margins; the queries. A successful set-up is saved in the current
// window's state so the window can restore it.
//
// Statuses: -12 not graph mode; -13 invalid types, equal bounds, a negative
// ratio, invalid margins or polar corners that do not increase; -14 no
// graph (queries); -15 no graph to update; -37 a logarithmic axis with a
// bound <= 0.
namespace broma {

// A polar graph with yb, xr, yt all 0 and xl > 0 is the full circle of
// radius xl; its ratio is computed. A refused call keeps the graph.
void gsgraf(int ixtyp, int iytyp, float yszxsz, float xl, float yb, float xr, float yt, int& iret);
void gqgraf(int& ixtyp, int& iytyp, float& yszxsz, float& xlm, float& ybm, float& xrm, float& ytm,
            int& iret);

// Margins as for maps: all in [0, 1), or each 0 or at least 1.
void gsgmgn(float xl, float yb, float xr, float yt, int& iret);
void gqgmgn(float& xl, float& yb, float& xr, float& yt, int& iret);

// Stores accepted margins as gsgmgn does, whatever the mode.
void store_graph_margins(float xl, float yb, float xr, float yt);

// The graph's linear coefficients from its types and bounds.
void updgrf(int& iret);

}  // namespace broma
