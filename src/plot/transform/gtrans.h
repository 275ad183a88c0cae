#pragma once
// The coordinate chain walker: points between any two of the twelve systems
// S, D, N, V, P, L, U, W, M, Q, I, G (one letter, either case), one step at
// a time, and the steps of the package itself between L, U, W and M.
//
// np points, never beyond the spans given; the outputs may be the inputs.
// A point with a coordinate within 0.1 of -9999 is missing: the linear
// steps leave it and the projection steps hand it on as (-9999, -9999).
// Statuses: 0; -6 (PLOT_BAD_SYSTEM) for a name that is none of the letters;
// -12 no plotting mode; -15 no map, graph or grid; or a projection step's.
#include <span>
#include <string_view>

namespace broma {

// Index of a system name in "SDNVPLUWMQIG" (or its lower case), 1 to 12;
// 0 when it is none. A longer name counts where it stands as a whole.
int gsystem_index(std::string_view name);

// Converts from sysin to sysout. After a failing projection step the later
// projection steps are skipped but the linear ones still run, so the output
// holds the partly converted points. A bad name (or "D" on the "VG" device)
// gives -6 with nothing written. Longitudes into M, W, Q (and U's second
// coordinate) come out in -180..180 in map mode. Allocates nothing.
void gtrans(std::string_view sysin, std::string_view sysout, int np, std::span<const float> xin,
            std::span<const float> yin, std::span<float> xout, std::span<float> yout, int& iret);

// vis[i] = point i of system sys lies inside the current map's L extent (the
// graph's outside map mode), widened by 1e-4 of its size on each side,
// bounds included; missing points are not visible. iret is the conversion's.
void gptvis(std::string_view sys, int np, std::span<const float> x, std::span<const float> y,
            std::span<bool> vis, int& iret);

// U to L: the map's plane rotation on a rotated cylindrical map, nothing in
// graph mode, -12 in any other mode; the points are copied in every case.
void gutol(int np, std::span<const float> xu, std::span<const float> yu, std::span<float> xl,
           std::span<float> yl, int& iret);

// U to W: the inverse projection of the map's class (a class without one
// leaves iret as it came) or the graph's inverse axes; -15 without the map
// or graph, -12 in mode 0.
void gutow(int np, std::span<const float> xu, std::span<const float> yu, std::span<float> xw,
           std::span<float> yw, int& iret);

// W to U: the forward projection of the map's class (any other class -15;
// the map's set flag is not tested) or the graph's axes; -12 in mode 0.
void gwtou(int np, std::span<const float> xw, std::span<const float> yw, std::span<float> xu,
           std::span<float> yu, int& iret);

// W to M: the map's inverse rotation, or a copy in graph mode; -15 without
// the map or graph, -12 in mode 0.
void gwtom(int np, std::span<const float> xw, std::span<const float> yw, std::span<float> xm,
           std::span<float> ym, int& iret);

}  // namespace broma
