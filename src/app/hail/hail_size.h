#pragma once
// A quick hail size without the cloud model: the largest stone the current
// parcel's updraft at the -10 C level holds aloft, melted on its way down
// through a saturated downdraft in 100-m layers. Writes a trace of the steps
// to standard output. Missing inputs give -9999, never a NaN.
namespace broma {

// Diameter at the ground (cm); -9999 without a sounding or when a value it
// needs is missing.
float pinomoore();

// Largest diameter (cm) held aloft by the parcel's updraft at -10 C, stored
// in out and returned; -9999 without a parcel, its CAPE to -10 C or the
// -10 C level.
float hailgrowth(float& out);

// Diameter (cm) at the ground of a stone of diameter d aloft, stored in out
// and returned; 0 once it has melted away, -9999 without a sounding,
// downdraft or melting level, or for a missing d.
float hailreduction(float d, float& out);

// Fall speed (m/s) of a stone of diameter d (cm) at p (mb) in air of -10 C;
// thm is not used. -9999 for a missing or negative d or p.
float hailspeed(float d, float p, float thm);

}  // namespace broma
