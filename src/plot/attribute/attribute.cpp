#include "plot/attribute/attribute.h"

namespace broma {

void (*gstext_hook)(int itxfn, int itxhw, float sztext, int itxwid, int ibrdr, int irrotn,
                    int ijust, int& iret) = nullptr;

void gstext(int itxfn, int itxhw, float sztext, int itxwid, int ibrdr, int irrotn, int ijust,
            int& iret) {
  iret = 0;
  if (gstext_hook != nullptr) gstext_hook(itxfn, itxhw, sztext, itxwid, ibrdr, irrotn, ijust, iret);
}

void reset_plot_attribute_state() { gstext_hook = nullptr; }

}  // namespace broma
