#pragma once
// The update chain of the systems that depend on the device, the view and
// the margins (S, D, N, V, P), with the three clip windows it hands to the
// device layer: 1 the whole device, 2 the view, 3 the plot area.
namespace broma {

// Each step works only while a device is set (ddev not blank) and then runs
// the next, so entering anywhere recomputes everything after it:
// updsxy -> upddxy -> updnxy -> updvxy -> updpxy -> upwndw. Device changes
// enter at updsxy, the view at updvxy, the mode, margins, map and graph at
// updpxy.
void updsxy();
void upddxy();
void updnxy();
void updvxy();
void updpxy();
void upwndw();

// Sets the view as fractions of N. The current values return 0 at once;
// a fraction outside [0, 1] gives -10 with nothing changed (left may exceed
// right).
void gsview(float xllf, float yllf, float xurf, float yurf, int& iret);

// A device coordinate from x: rounded toward ix1 (down when ix1 <= ix2, up
// otherwise) and kept between ix1 and ix2, so a window covers its area.
int intdlm(float x, int ix1, int ix2);

// The area left for plotting inside the view by the current mode's margins,
// in N (the view itself in mode 0).
struct PlotArea {
  float xl, yb, xr, yt;
};
PlotArea margin_area();

}  // namespace broma
