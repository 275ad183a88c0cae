#pragma once
// The driver entry set: the one door from the device layer to a driver.
// Every entry looks at the device name in devchr on each call: "XW" and
// "XWP" reach the X driver, "PS" the PostScript driver; any other name
// gives status 0 and nothing done (unless a driver was added for it).
// Texts are blank-padded.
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
// psltyp with the device's patterns and scale, on the device "PS" only.
void hsltyp(int iltyp, int& iret);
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

// One entry call with its input arguments in order (arrays flattened, the
// text apart), as the recording driver writes it down.
struct HCall {
  std::string entry;
  std::vector<double> args;
  std::string text;
  std::string str() const;  // "hline 2 0 10 0 5", texts in brackets
};

// What each entry does on one driver, with the entry's own arguments; a
// null slot does nothing (status 0). The entries dispatch through the
// driver table by the device name in devchr.
struct DriverEntries {
  void (*start)(std::string_view device, std::string_view cdev, int iunit, std::string_view filnam, int itype,
                float xsize, float ysize, int& ncurwn, int& iret) = nullptr;
  void (*init)(int& iret) = nullptr;  // the driver's characteristics into devchr
  void (*circ)(float xcen, float ycen, float xrad, float yrad, int& iret) = nullptr;
  void (*clear)(int& iret) = nullptr;
  void (*closp)(int& ncurwn, int& iret) = nullptr;
  void (*end)(int ieop, int& iret) = nullptr;
  void (*eplot)(int& iret) = nullptr;
  void (*fill)(int np, std::span<const int> ix, std::span<const int> iy, int& iret) = nullptr;
  void (*gtpnt)(int ityp, std::span<int> ix, std::span<int> iy, int& iret) = nullptr;
  void (*line)(int np, std::span<const int> ix, std::span<const int> iy, int& iret) = nullptr;
  void (*qcomp)(int icolr, std::string& cn, int& ired, int& igreen, int& iblue, std::string& xn, int& clen,
                int& xlen, int& iret) = nullptr;
  void (*satim)(std::string_view fil, int ixout0, int iyout0, int ixout1, int iyout1, int ixspc0, int iyspc0,
                int ixspc1, int iyspc1, int& iret) = nullptr;
  void (*scint)(int& iret) = nullptr;
  void (*scnam)(int icolr, std::string_view color, int len, int& iret) = nullptr;
  void (*scolr)(int icolr, int& iret) = nullptr;
  void (*scrgb)(int icolr, int irrr, int iggg, int ibbb, int& iret) = nullptr;
  void (*sdatt)(int iunit, std::string_view filnam, int itype, float xsize, float ysize, int& ncurwn, int& iret) = nullptr;
  void (*sfill)(float szfil, int iftyp, int& iret) = nullptr;
  void (*sltyp)(int iltyp, int& iret) = nullptr;
  void (*slwid)(int ilwid, int& iret) = nullptr;
  void (*slwin)(std::string_view wname, int& ncurwn, int& iret) = nullptr;
  void (*stext)(int itxfn, int itxhw, float sztext, int itxwid, int ibrdr, int irrotn, int ijust, float& txtsiz,
                int& iret) = nullptr;
  void (*text)(float xr, float yr, std::string_view cchar, int lens, int ixoff, int iyoff, float rotat, int& iret) = nullptr;
  void (*textc)(float xr, float yr, std::string_view cchar, int lens, int ixoff, int iyoff, float rotat, int& iret) = nullptr;
  // The entries the device layer serves itself; no driver of this system fills them.
  void (*initp)(int& iret) = nullptr;
  void (*mark)(int np, std::span<const float> x, std::span<const float> y, int& iret) = nullptr;
  void (*mesg)(std::string_view messag, int& iret) = nullptr;
  void (*rline)(int np, std::span<const float> x, std::span<const float> y, int& iret) = nullptr;
  void (*sdash)(float szdsh, int& iret) = nullptr;
  void (*sfrnt)(int mfcod, float pipsz, int mpipst, int mpipdr, int& iret) = nullptr;
  void (*shash)(float size, int ihwid, int ilwid, int& iret) = nullptr;
  void (*sline)(int mltyp, int mlthw, int mlwid, int mlwhw, int& iret) = nullptr;
  void (*smark)(int imark, int imkhw, float size, int iwidth, int& iret) = nullptr;
  void (*smrkr)(int imark, float szmark, int& iret) = nullptr;
  void (*ssmth)(int ismtyp, float dens, int ietype, float tensn, int& iret) = nullptr;
  void (*sspln)(int msltyp, int mslstr, int msldir, float tslsiz, int mslwid, int& iret) = nullptr;
  void (*ssymb)(int isym, int itype, float size, int iwidth, int& iret) = nullptr;
  void (*swind)(int iwnd, float size, int iwidth, int itype, float hdsiz, int& iret) = nullptr;
  void (*symb)(int isym, int np, std::span<const float> code, std::span<const float> x, std::span<const float> y,
               std::span<const int> ixoff, std::span<const int> iyoff, int& iret) = nullptr;
};

// Puts a driver in front of the table's rows for one device name; an
// empty name puts it in front for every name. It stays until it is taken
// out or reset_xwp_state().
void add_driver(std::string_view device, const DriverEntries* entries);
void remove_driver(const DriverEntries* entries);
// The driver the device name in devchr reaches.
const DriverEntries& entry_driver();
// The driver the name reaches past that one: what a driver in front of
// the others passes its calls on to.
const DriverEntries& driver_behind(const DriverEntries* entries);

// The recording driver: while on, it stands in front of every device name,
// writes each entry call down and passes it on to the driver behind it.
void start_recording();
void stop_recording();
const std::vector<HCall>& recorded_calls();
void clear_recorded_calls();

// Test seams for a device no driver answers to: a script plays the
// window's clear (changing devchr as a resized window does, answering -39)
// and the user's pointer (points and status).
extern void (*hclear_script)(int& iret);
extern void (*hgtpnt_script)(int ityp, std::span<int> ix, std::span<int> iy, int& iret);

namespace hentry_detail {

// The hash-mark scale a start keeps: 3.0 unless it is above 0 and at most 1000.
float hash_scale(float bscalh);

}  // namespace hentry_detail

// Clears the test seams, the drivers added and the recording.
void reset_xwp_state();

}  // namespace broma
