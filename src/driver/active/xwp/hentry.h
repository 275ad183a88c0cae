#pragma once
// The driver entry set: the one door from the device layer to a driver.
// Every entry looks at the device name in devchr on each call: "XW" and
// "XWP" reach the X driver, "PS" the PostScript driver; any other name
// gives status 0 and nothing done. Texts are blank-padded.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace broma {

void hcirc(float xcen, float ycen, float xrad, float yrad, int& iret);
void hclear(int& iret);
// ncurwn -1 for every device but X.
void hclosp(int& ncurwn, int& iret);
// ieop 1 ends the X driver whatever the device; the PostScript end always runs.
void hendd(int ieop, int& iret);
void heplot(int& iret);
void hfill(int np, std::span<const int> ix, std::span<const int> iy, int& iret);
void hgtpnt(int ityp, std::span<int> ix, std::span<int> iy, int& iret);
// Driver start; writes the driver's characteristics into devchr.
void hinita(std::string_view device, std::string_view cdev, int iunit, std::string_view filnam,
            int itype, float xsize, float ysize, int& ncurwn, int& iret);
void hinit_xw(int& iret);
void hinit_ps(int& iret);
void hline(int np, std::span<const int> ix, std::span<const int> iy, int& iret);
// The names come back blank-padded to their fields.
void hqcomp(int icolr, std::span<char> color, int& ired, int& igreen, int& iblue,
            std::span<char> xname, int& iret);
// The image file name goes on as at most 132 characters; the image-space
// corners are not passed on.
void hsatim(std::string_view fil, int ixout0, int iyout0, int ixout1, int iyout1, int ixspc0,
            int iyspc0, int ixspc1, int iyspc1, int& iret);
void hscint(int& iret);
void hscnam(int icolr, std::string_view color, int& iret);
void hscolr(int icolr, int& iret);
void hscrgb(int icolr, int irrr, int iggg, int ibbb, int& iret);
void hsdatt(int iunit, std::string_view filnam, int itype, float xsize, float ysize, int& ncurwn,
            int& iret);
void hsfill(float szfil, int iftyp, int& iret);
void hslwid(int ilwid, int& iret);
void hslwin(std::string_view wname, int& ncurwn, int& iret);
// Only the font, size and justification reach a driver.
void hstext(int itxfn, int itxhw, float sztext, int itxwid, int ibrdr, int irrotn, int ijust,
            float& txtsiz, int& iret);
// The clip window of dvwndw is appended.
void htext(float xr, float yr, std::string_view cchar, int lens, int ixoff, int iyoff, float rotat,
           int& iret);
void htextc(float xr, float yr, std::string_view cchar, int lens, int ixoff, int iyoff,
            float rotat, int& iret);

// Entries no driver of this system serves: status 0.
void hinitp(int& iret);
void hmark(int np, std::span<const float> x, std::span<const float> y, int& iret);
void hmesg(std::string_view messag, int& iret);
void hrline(int np, std::span<const float> x, std::span<const float> y, int& iret);
void hsdash(float szdsh, int& iret);
void hsfrnt(int mfcod, float pipsz, int mpipst, int mpipdr, int& iret);
void hshash(float size, int ihwid, int ilwid, int& iret);
void hsline(int mltyp, int mlthw, int mlwid, int mlwhw, int& iret);
void hsmark(int imark, int imkhw, float size, int iwidth, int& iret);
void hsmrkr(int imark, float szmark, int& iret);
void hssmth(int ismtyp, float dens, int ietype, float tensn, int& iret);
void hsspln(int msltyp, int mslstr, int msldir, float tslsiz, int mslwid, int& iret);
void hssymb(int isym, int itype, float size, int iwidth, int& iret);
void hswind(int iwnd, float size, int iwidth, int itype, float hdsiz, int& iret);
void hsymb(int isym, int np, std::span<const float> code, std::span<const float> x,
           std::span<const float> y, std::span<const int> ixoff, std::span<const int> iyoff,
           int& iret);

// Test seam: one entry call with its input arguments in order (arrays
// flattened, the text apart), seen before the dispatch.
struct HCall {
  std::string entry;
  std::vector<double> args;
  std::string text;
  std::string str() const;  // "hline 2 0 10 0 5", texts in brackets
};

extern void (*hcall_hook)(const HCall& call);

// Test seams for a device no driver answers to: a script plays the
// window's clear (changing devchr as a resized window does, answering -39)
// and the user's pointer (points and status).
extern void (*hclear_script)(int& iret);
extern void (*hgtpnt_script)(int ityp, std::span<int> ix, std::span<int> iy, int& iret);

namespace hentry_detail {

// Collects the arguments of one call.
class Args {
 public:
  Args& operator<<(double v) {
    v_.push_back(v);
    return *this;
  }
  template <class T>
  Args& operator<<(std::span<const T> s) {
    for (const T& v : s) v_.push_back(static_cast<double>(v));
    return *this;
  }
  std::vector<double> take() { return std::move(v_); }

 private:
  std::vector<double> v_;
};

// The hash-mark scale a start keeps: 3.0 unless it is above 0 and at most 1000.
float hash_scale(float bscalh);

inline void record(const char* entry, Args args, std::string_view text = {}) {
  if (hcall_hook) hcall_hook(HCall{entry, args.take(), std::string(text)});
}

}  // namespace hentry_detail

// Clears the test seams.
void reset_xwp_state();

}  // namespace broma
