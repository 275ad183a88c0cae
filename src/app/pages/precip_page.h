#pragma once
// Page four, the classic precipitation page: precipitation type, heavy
// rainfall and the storm-relative winds of ten layers of the current
// parcel's updraft, in boxes right of the skew-T.
namespace broma {

void show_precippage4();
void show_preciptype();
void show_heavypcpn();
void show_srlayers();

}  // namespace broma
