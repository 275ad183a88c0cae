#pragma once
// Attribute requests of the plotting package.
namespace broma {

// Text attributes: font, hardware flag, size, width, border, rotation mode
// and justification; a value outside its range keeps the current request.
//
// The attribute records and the device layer's text setter do not exist
// yet: until they do, gstext answers 0 and changes nothing, and a test
// hook, when set, receives the call instead. reset_plot_attribute_state()
// clears the hook.
void gstext(int itxfn, int itxhw, float sztext, int itxwid, int ibrdr, int irrotn, int ijust,
            int& iret);

extern void (*gstext_hook)(int itxfn, int itxhw, float sztext, int itxwid, int ibrdr, int irrotn,
                           int ijust, int& iret);

void reset_plot_attribute_state();

}  // namespace broma
