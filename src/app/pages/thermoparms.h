#pragma once
// The classic "THERMODYNAMIC DATA" box right of the skew-T: available
// moisture, conditional instability and a few composites. No page draws
// it; it is offered for callers of the page module.
namespace broma {

void show_thermoparms();
void show_moisture();
void show_instability();

}  // namespace broma
