#pragma once
// What the tests of the classic pages read back: where a text stands and
// which texts are missing values.
#include <string>
#include <vector>

#include "app/render/layout.h"
#include "app/render/raster_canvas.h"
#include "app/render/recording_canvas.h"

namespace broma::test {

// The top and the two ends of a drawn text in the raster's metrics.
struct Placed {
  int left, right, top;
};
inline Placed placed(const DrawCall& c) {
  const RasterFont& f = raster_font(c.gc.font);
  return {c.x1, c.x1 + f.advance * static_cast<int>(c.text.size()), c.y1 - f.ascent};
}

// Left end of a text centred like the classic titles.
inline int centred_left(const DrawCall& c) {
  const int w = raster_font(c.gc.font).advance * static_cast<int>(c.text.size());
  return (skv.right + 20 + 1230) / 2 - w / 2;
}

// The colour-31 texts made of nothing but "M" and its separators, in
// drawing order: what a page shows for values it could not compute.
inline std::vector<std::string> missing_values(const RecordingCanvas& rec) {
  std::vector<std::string> out;
  for (const DrawCall& c : rec.calls)
    if (c.kind == DrawCall::Kind::kText && c.gc.foreground == 31 &&
        c.text.find_first_not_of("M /()") == std::string::npos)
      out.push_back(c.text);
  return out;
}

}  // namespace broma::test
