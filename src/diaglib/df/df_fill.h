#pragma once
// Fields that depend only on the internal grid's geometry, filled into a
// slot the caller holds when an operand of that name is not stored: the
// Coriolis parameter and its y derivative, graph coordinates and positions on the reference
// grid. None writes a header or pushes anything; each leaves the nesting
// level as it found it and releases its scratch slots on every path.
namespace broma {

// 2 * omega * sin(latitude), s-1, over the subset range.
void df_corl(int& num, int& iret);
// The y derivative of the Coriolis parameter (DDY of CORL), in a slot of
// its own handed back in num; the slot passed in stays unfilled.
void df_beta(int& num, int& iret);
// The x (y) graph coordinate of every point of a grid in graph
// coordinates (first navigation word 3); otherwise DG_NO_GEOMETRY with
// errst the projection name.
void df_xval(int& num, int& iret);
void df_yval(int& num, int& iret);
// The column (row) of every internal-grid point on the reference grid,
// fractional; the conversion's status.
void df_igpt(int& num, int& iret);
void df_jgpt(int& num, int& iret);

}  // namespace broma
