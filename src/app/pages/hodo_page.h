#pragma once
// Page two, the classic wind page: storm-relative helicity and winds for the
// current storm motion, three mean winds and the bulk shear of four layers,
// in boxes right of the skew-T (over the hodograph until the next redraw).
namespace broma {

void show_hodopage2();
void show_srdata();
void show_meanwind();
void show_shear();

}  // namespace broma
