#pragma once
// The MSG module: its output form, and the geometry between the 3712 x 3712
// grid (centre 1856) and the earth, longitudes east positive, -999 for
// neither on the earth nor visible.
namespace broma {

struct MsgRec {
  int itype = 0;  // 1 Cartesian, any other latitude/longitude
};
extern MsgRec msgrec;

void msg_to_ll(float xlin, float xele, float& xlat, float& xlon);
void ll_to_msg(float xlat, float xlon, float& xlin, float& xele);

}  // namespace broma
