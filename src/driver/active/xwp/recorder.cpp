// The recording driver: each slot writes its call down and hands it to the
// driver behind it, so what is recorded is still drawn where the device
// name sends it.
#include <string>
#include <vector>

#include "driver/active/xwp/hentry.h"

namespace broma {

namespace {

// Kept apart from the recording state: stopping leaves the list readable, and a new start appends
// to it until clear_recorded_calls() runs.
std::vector<HCall> calls;
// True while the kRecorder row is in the driver table; start and stop change both together.
bool recording = false;

// Collects the arguments of one call.
class Args {
 public:
  // Integers and floats both arrive here by conversion to double, which holds either exactly, so
  // one list can serve all entries.
  Args& operator<<(double v) {
    v_.push_back(v);
    return *this;
  }
  // Takes the whole span, not the first np values, and leaves no mark where one array ends and the
  // next begins. The entries put np in front so a reader can split them: two points (0,0) and
  // (10,5) are stored as 2 0 10 0 5.
  template <class T>
  Args& operator<<(std::span<const T> s) {
    for (const T& v : s) v_.push_back(static_cast<double>(v));
    return *this;
  }
  // Moves the list out, so it is meant to be called once, as note() does.
  std::vector<double> take() { return std::move(v_); }

 private:
  std::vector<double> v_;
};

// Declared ahead because behind() needs the address of the table, while the table's own slots call
// behind().
extern const DriverEntries kRecorder;

// Looked up on each call, not remembered, since the device name or the rows may have changed since
// the last one.
const DriverEntries& behind() { return driver_behind(&kRecorder); }

// The text is copied because the view may point at a caller's buffer that is gone by the time the
// list is read. Slots call this before passing the call on, so nested calls appear in the order
// made: hinita, then hinit_xw, then hclear for an XW start that clears.
void note(const char* entry, Args args, std::string_view text = {}) {
  calls.push_back(HCall{entry, args.take(), std::string(text)});
}

using Text = void (*)(float, float, std::string_view, int, int, int, float, int&);

// The two text entries differ only in their name and slot.
template <const char* Name, Text DriverEntries::*Slot>
void text(float xr, float yr, std::string_view cchar, int lens, int ixoff, int iyoff, float rotat, int& iret) {
  // The full cchar is stored even when lens is shorter; lens is there among the numbers.
  note(Name, Args() << xr << yr << lens << ixoff << iyoff << rotat, cchar);
  if (auto f = behind().*Slot) f(xr, yr, cchar, lens, ixoff, iyoff, rotat, iret);
}

// Named arrays, because a string literal cannot be used directly as a template argument.
constexpr char kText[] = "htext";
constexpr char kTextc[] = "htextc";

const DriverEntries kRecorder{
    .start =
        [](std::string_view device, std::string_view cdev, int iunit, std::string_view filnam, int itype,
           float xsize, float ysize, int& ncurwn, int& iret) {
          // HCall has room for one text, so the three are joined with bars, as in "XW|XW|plot";
          // the numbers hold just unit, type and the two sizes.
          note("hinita", Args() << iunit << itype << xsize << ysize,
               std::string(device) + "|" + std::string(cdev) + "|" + std::string(filnam));
          if (auto f = behind().start) f(device, cdev, iunit, filnam, itype, xsize, ysize, ncurwn, iret);
        },
    .init =
        [](int& iret) {
          // Fetched before the note, unlike in the other slots, because the name written depends
          // on it: hinit_ps for that function, hinit_xw for anything else, a null slot included.
          // This slot is reached from a driver's start; a direct call of hinit_xw or hinit_ps
          // skips the table and is not recorded.
          auto f = behind().init;
          note(f == hinit_ps ? "hinit_ps" : "hinit_xw", Args());
          if (f) f(iret);
        },
    .circ =
        [](float xcen, float ycen, float xrad, float yrad, int& iret) {
          note("hcirc", Args() << xcen << ycen << xrad << yrad);
          if (auto f = behind().circ) f(xcen, ycen, xrad, yrad, iret);
        },
    .clear =
        [](int& iret) {
          note("hclear", Args());
          if (auto f = behind().clear) f(iret);
        },
    .closp =
        [](int& ncurwn, int& iret) {
          // ncurwn is a result and is left out, as outputs are throughout this table; the notes
          // hold what went in, not what came back.
          note("hclosp", Args());
          if (auto f = behind().closp) f(ncurwn, iret);
        },
    .end =
        [](int ieop, int& iret) {
          note("hendd", Args() << ieop);
          if (auto f = behind().end) f(ieop, iret);
        },
    .eplot =
        [](int& iret) {
          note("heplot", Args());
          if (auto f = behind().eplot) f(iret);
        },
    .fill =
        [](int np, std::span<const int> ix, std::span<const int> iy, int& iret) {
          note("hfill", Args() << np << ix << iy);
          if (auto f = behind().fill) f(np, ix, iy, iret);
        },
    .gtpnt =
        [](int ityp, std::span<int> ix, std::span<int> iy, int& iret) {
          // The point arrays are filled by the driver behind, so at this moment they hold nothing
          // worth noting.
          note("hgtpnt", Args() << ityp);
          if (auto f = behind().gtpnt) f(ityp, ix, iy, iret);
        },
    .line =
        [](int np, std::span<const int> ix, std::span<const int> iy, int& iret) {
          note("hline", Args() << np << ix << iy);
          if (auto f = behind().line) f(np, ix, iy, iret);
        },
    .qcomp =
        [](int icolr, std::string& cn, int& ired, int& igreen, int& iblue, std::string& xn, int& clen, int& xlen,
           int& iret) {
          note("hqcomp", Args() << icolr);
          if (auto f = behind().qcomp) f(icolr, cn, ired, igreen, iblue, xn, clen, xlen, iret);
        },
    .satim =
        [](std::string_view fil, int ixout0, int iyout0, int ixout1, int iyout1, int ixspc0, int iyspc0, int ixspc1,
           int iyspc1, int& iret) {
          // Notes all eight corners, though the X and PostScript slots use just the first four.
          note("hsatim", Args() << ixout0 << iyout0 << ixout1 << iyout1 << ixspc0 << iyspc0 << ixspc1 << iyspc1, fil);
          if (auto f = behind().satim) f(fil, ixout0, iyout0, ixout1, iyout1, ixspc0, iyspc0, ixspc1, iyspc1, iret);
        },
    .scint =
        [](int& iret) {
          note("hscint", Args());
          if (auto f = behind().scint) f(iret);
        },
    .scnam =
        [](int icolr, std::string_view color, int len, int& iret) {
          // The colour name is stored as the caller gave it, padding included; the measured len is
          // passed on but not noted.
          note("hscnam", Args() << icolr, color);
          if (auto f = behind().scnam) f(icolr, color, len, iret);
        },
    .scolr =
        [](int icolr, int& iret) {
          note("hscolr", Args() << icolr);
          if (auto f = behind().scolr) f(icolr, iret);
        },
    .scrgb =
        [](int icolr, int irrr, int iggg, int ibbb, int& iret) {
          note("hscrgb", Args() << icolr << irrr << iggg << ibbb);
          if (auto f = behind().scrgb) f(icolr, irrr, iggg, ibbb, iret);
        },
    .sdatt =
        [](int iunit, std::string_view filnam, int itype, float xsize, float ysize, int& ncurwn, int& iret) {
          note("hsdatt", Args() << iunit << itype << xsize << ysize, filnam);
          if (auto f = behind().sdatt) f(iunit, filnam, itype, xsize, ysize, ncurwn, iret);
        },
    .sfill =
        [](float szfil, int iftyp, int& iret) {
          note("hsfill", Args() << szfil << iftyp);
          if (auto f = behind().sfill) f(szfil, iftyp, iret);
        },
    .sltyp =
        [](int iltyp, int& iret) {
          note("hsltyp", Args() << iltyp);
          // On an X device the slot behind is null, so the call is written down and iret keeps the
          // 0 set by the entry.
          if (auto f = behind().sltyp) f(iltyp, iret);
        },
    .slwid =
        [](int ilwid, int& iret) {
          note("hslwid", Args() << ilwid);
          if (auto f = behind().slwid) f(ilwid, iret);
        },
    .slwin =
        [](std::string_view wname, int& ncurwn, int& iret) {
          note("hslwin", Args(), wname);
          if (auto f = behind().slwin) f(wname, ncurwn, iret);
        },
    .stext =
        [](int itxfn, int itxhw, float sztext, int itxwid, int ibrdr, int irrotn, int ijust, float& txtsiz,
           int& iret) {
          note("hstext", Args() << itxfn << itxhw << sztext << itxwid << ibrdr << irrotn << ijust);
          if (auto f = behind().stext) f(itxfn, itxhw, sztext, itxwid, ibrdr, irrotn, ijust, txtsiz, iret);
        },
    .text = text<kText, &DriverEntries::text>,
    .textc = text<kTextc, &DriverEntries::textc>,
    .initp =
        [](int& iret) {
          // From here down the built-in driver tables have null slots, so the call is noted and
          // goes no further unless an added driver fills the slot.
          note("hinitp", Args());
          if (auto f = behind().initp) f(iret);
        },
    .mark =
        [](int np, std::span<const float> x, std::span<const float> y, int& iret) {
          note("hmark", Args() << np << x << y);
          if (auto f = behind().mark) f(np, x, y, iret);
        },
    .mesg =
        [](std::string_view messag, int& iret) {
          note("hmesg", Args(), messag);
          if (auto f = behind().mesg) f(messag, iret);
        },
    .rline =
        [](int np, std::span<const float> x, std::span<const float> y, int& iret) {
          note("hrline", Args() << np << x << y);
          if (auto f = behind().rline) f(np, x, y, iret);
        },
    .sdash =
        [](float szdsh, int& iret) {
          note("hsdash", Args() << szdsh);
          if (auto f = behind().sdash) f(szdsh, iret);
        },
    .sfrnt =
        [](int mfcod, float pipsz, int mpipst, int mpipdr, int& iret) {
          note("hsfrnt", Args() << mfcod << pipsz << mpipst << mpipdr);
          if (auto f = behind().sfrnt) f(mfcod, pipsz, mpipst, mpipdr, iret);
        },
    .shash =
        [](float size, int ihwid, int ilwid, int& iret) {
          note("hshash", Args() << size << ihwid << ilwid);
          if (auto f = behind().shash) f(size, ihwid, ilwid, iret);
        },
    .sline =
        [](int mltyp, int mlthw, int mlwid, int mlwhw, int& iret) {
          note("hsline", Args() << mltyp << mlthw << mlwid << mlwhw);
          if (auto f = behind().sline) f(mltyp, mlthw, mlwid, mlwhw, iret);
        },
    .smark =
        [](int imark, int imkhw, float size, int iwidth, int& iret) {
          note("hsmark", Args() << imark << imkhw << size << iwidth);
          if (auto f = behind().smark) f(imark, imkhw, size, iwidth, iret);
        },
    .smrkr =
        [](int imark, float szmark, int& iret) {
          note("hsmrkr", Args() << imark << szmark);
          if (auto f = behind().smrkr) f(imark, szmark, iret);
        },
    .ssmth =
        [](int ismtyp, float dens, int ietype, float tensn, int& iret) {
          note("hssmth", Args() << ismtyp << dens << ietype << tensn);
          if (auto f = behind().ssmth) f(ismtyp, dens, ietype, tensn, iret);
        },
    .sspln =
        [](int msltyp, int mslstr, int msldir, float tslsiz, int mslwid, int& iret) {
          note("hsspln", Args() << msltyp << mslstr << msldir << tslsiz << mslwid);
          if (auto f = behind().sspln) f(msltyp, mslstr, msldir, tslsiz, mslwid, iret);
        },
    .ssymb =
        [](int isym, int itype, float size, int iwidth, int& iret) {
          note("hssymb", Args() << isym << itype << size << iwidth);
          if (auto f = behind().ssymb) f(isym, itype, size, iwidth, iret);
        },
    .swind =
        [](int iwnd, float size, int iwidth, int itype, float hdsiz, int& iret) {
          note("hswind", Args() << iwnd << size << iwidth << itype << hdsiz);
          if (auto f = behind().swind) f(iwnd, size, iwidth, itype, hdsiz, iret);
        },
    .symb =
        [](int isym, int np, std::span<const float> code, std::span<const float> x, std::span<const float> y,
           std::span<const int> ixoff, std::span<const int> iyoff, int& iret) {
          // Five arrays run together after isym and np. With np 2 and spans of that length the
          // list has 12 numbers: isym, 2, then two each of code, x, y, ixoff and iyoff.
          note("hsymb", Args() << isym << np << code << x << y << ixoff << iyoff);
          if (auto f = behind().symb) f(isym, np, code, x, y, ixoff, iyoff, iret);
        },
};

}  // namespace

void start_recording() {
  // A second recorder row must not get in: driver_behind() would return the recorder itself as the
  // driver behind, and the first call would recurse without end.
  if (recording) return;
  recording = true;
  // The empty name puts the row at the very front, ahead of drivers added earlier for one device.
  add_driver("", &kRecorder);
}

void stop_recording() {
  if (!recording) return;
  recording = false;
  // kRecorder is not one of the built-in rows, so remove_driver() does take it out.
  remove_driver(&kRecorder);
}

// Hands out the live list, not a copy: it grows with later calls while recording, which can
// invalidate references to its elements. Copy it to keep a snapshot.
const std::vector<HCall>& recorded_calls() { return calls; }

void clear_recorded_calls() { calls.clear(); }

}  // namespace broma
