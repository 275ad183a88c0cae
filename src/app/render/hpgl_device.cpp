// The plot file and its HP-GL/2 commands: opening and closing it, pens,
// moves and lines, filled shapes, clips, texts, and the page's transforms.
#include "app/render/hpgl_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>

#include "app/core/thermo.h"
#include "common/workdir.h"

namespace broma {

namespace {

// Numbers through to_chars, which knows no locale.
class Cmd {
 public:
  // Starts with the mnemonic and gathers the command in memory; nothing reaches the file until
  // to() writes it whole.
  explicit Cmd(std::string_view s) : s_(s) {}
  Cmd& num(int v) {
    // A 32-bit int takes at most 11 characters with its sign, so the conversion cannot run out of
    // room.
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    s_.append(buf, r.ptr);
    return *this;
  }
  // Six decimals, as "%f" writes them in the C locale.
  Cmd& fixed6(float v) {
    // The largest float has 39 digits before the point; sign, point and six decimals bring it to
    // 47 characters.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, 6);
    s_.append(buf, r.ptr);
    return *this;
  }
  Cmd& text(std::string_view t) {
    s_ += t;
    return *this;
  }
  // The result is not looked at here: a failed write sets the stream's error flag, which
  // hpclose_printer reads at the end.
  void to(std::FILE* fp) const { std::fwrite(s_.data(), 1, s_.size(), fp); }

 private:
  std::string s_;
};

void put(std::FILE* fp, std::string_view s) { std::fwrite(s.data(), 1, s.size(), fp); }

int to16(int v) {
  if (v < std::numeric_limits<short>::min()) return std::numeric_limits<short>::min();
  if (v > std::numeric_limits<short>::max()) return std::numeric_limits<short>::max();
  return v;
}

// The page's y grows downward and the plotter's upward: 850 becomes 10126 - 850 = 9276. Limiting y
// first also keeps the subtraction from overflowing.
int flip(int y) { return kPageFlip - to16(y); }

// A move to (500, 850) comes out as PU500,9276; in the file.
void point(std::FILE* fp, std::string_view mnemonic, int x, int y) {
  Cmd(mnemonic).num(to16(x)).text(",").num(flip(y)).text(";").to(fp);
}

// Fills or outlines the polygon just defined.
void fill_polygon(std::FILE* fp, const PageFill& fill) {
  // Nothing here turns transparency off again; it holds for later shapes until hptransparent or
  // hpgl_setup writes TR0.
  if (fill.see_through) put(fp, "TR1;");
  switch (fill.kind) {
    // Returns at once, since the FP after the switch would fill the shape as well.
    case PageFill::Kind::kOutline: put(fp, "EP;"); return;
    case PageFill::Kind::kShaded: Cmd("FT10,").num(fill.shading).text(";").to(fp); break;
    case PageFill::Kind::kCurrent: break;
    case PageFill::Kind::kFaint: put(fp, "FT10,.3;"); break;
  }
  put(fp, "FP;");
}

// AD defines the alternate font and SA selects it for the label. DT makes ~ the label's
// terminator; label_text has taken that character out of the text, so the one written last is the
// one that ends it.
void label(std::FILE* fp, std::string_view text, int x, int y, int size, int weight) {
  hpmoveto(fp, x, y);
  Cmd("AD1,21,2,1,4,").num(size).text(",5,0,6,").num(weight).text(",7,4148;SA;").to(fp);
  put(fp, "DT~;LB");
  put(fp, label_text(text));
  put(fp, "~;");
}

}  // namespace

std::string plot_file_path() { return work_path(kPlotFileName); }

PlotFile open_printer() {
  const std::string path = plot_file_path();
  // errno is set by hand because no system call has failed yet, and the caller reports it.
  if (path.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  // Whatever stands at the name (a file of an earlier print, a link) goes;
  // the new file must then be ours alone.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return nullptr;
  // O_EXCL fails if something has taken the name again since the unlink, and mode 0600 keeps the
  // file to its owner.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    // close() may set errno itself, so the reason fdopen failed is kept across it.
    const int e = errno;
    ::close(fd);
    errno = e;
    return nullptr;
  }
  return PlotFile(f);
}

void hpgl_setup(std::FILE* fp) {
  // ESC E resets the printer and ESC %0B switches from PCL to HP-GL/2, so both must come before
  // any plotter command.
  put(fp, "\033E");
  put(fp, "\033%0B");
  // IN puts the plotter state back to its defaults; the font and TR0 must follow it or they would
  // be lost.
  put(fp, "IN;");
  put(fp, "SD1,21,2,1,4,10,5,0,6,0,7,4148;SS;");
  put(fp, "BP;");
  put(fp, "TR0;");
}

void hpselect_pen(std::FILE* fp, int pen, int ltype, int shading, float width) {
  Cmd("SP").num(pen).text(";PW").fixed6(width).text(";").to(fp);
  switch (ltype) {
    case kLineSolid:
      put(fp, "LT;");
      break;
    case kLineDashed:
      // Dashed and dotted both redefine line type 8 with equal dashes and gaps, so only the
      // pattern length after LT8, 5 or 2, tells them apart.
      put(fp, "UL8,2,2,2,2,2,2,2,2;LT8,5;");
      break;
    case kLineDotted:
      put(fp, "UL8,2,2,2,2,2,2,2,2;LT8,2;");
      break;
    // Negative types are adaptive: the pattern is stretched so that a whole number of repeats fits
    // each line.
    case -2:
    case -1:
      Cmd("LT").num(ltype).text(", 1;").to(fp);
      break;
    default:
      break;  // the printer's line type stays
  }
  // SV1 screens the lines that follow at this percentage, 100 being solid. It holds until the next
  // pen selection.
  Cmd("SV1,").num(shading).text(";").to(fp);
}

void hpmoveto(std::FILE* fp, int x, int y) { point(fp, "PU", x, y); }

void hplineto(std::FILE* fp, int x, int y) { point(fp, "PD", x, y); }

void hprectangle(std::FILE* fp, int x1, int y1, int x2, int y2, int fill, int shading) {
  hprectangle(fp, {x1, y1, x2, y2}, fill == 1 ? PageFill{PageFill::Kind::kShaded, shading} : PageFill{});
}

void hprectangle(std::FILE* fp, const PageBox& b, const PageFill& fill) {
  // The move comes before PM0, so this corner becomes the polygon's first point. PM0 to PM2 only
  // stores the outline; the paper is marked when fill_polygon writes EP or FP.
  hpmoveto(fp, b.x1, b.y1);
  put(fp, "PM0;");
  hplineto(fp, b.x2, b.y1);
  hplineto(fp, b.x2, b.y2);
  hplineto(fp, b.x1, b.y2);
  hplineto(fp, b.x1, b.y1);
  put(fp, "PM2;");
  fill_polygon(fp, fill);
}

void hptriangle(std::FILE* fp, int x1, int y1, int x2, int y2, int x3, int y3, int kind) {
  using K = PageFill::Kind;
  hptriangle(fp, {x1, y1}, {x2, y2}, {x3, y3}, {kind == 1 ? K::kCurrent : kind == 2 ? K::kFaint : K::kOutline});
}

void hptriangle(std::FILE* fp, PagePoint a, PagePoint b, PagePoint c, const PageFill& fill) {
  put(fp, "PM0;");
  hpmoveto(fp, a.x, a.y);
  hplineto(fp, b.x, b.y);
  hplineto(fp, c.x, c.y);
  put(fp, "PM2;");
  fill_polygon(fp, fill);
}

void hpcircle(std::FILE* fp, int x, int y, int radius) {
  hpmoveto(fp, x, y);
  Cmd("CI").num(radius).text(";").to(fp);
}

void hppolygon(std::FILE* fp, std::span<const PagePoint> points, const PageFill& fill) {
  if (points.empty()) return;
  put(fp, "PM0;");
  hpmoveto(fp, points.front().x, points.front().y);
  for (const PagePoint& p : points.subspan(1)) hplineto(fp, p.x, p.y);
  // The closing edge is written out, so an outlined polygon shows its last side.
  hplineto(fp, points.front().x, points.front().y);
  put(fp, "PM2;");
  fill_polygon(fp, fill);
}

void hptransparent(std::FILE* fp, bool on) { put(fp, on ? "TR1;" : "TR0;"); }

void hpcliprgn(std::FILE* fp, int x1, int y1, int x2, int y2) {
  // IW takes two opposite corners, with y flipped as for points, and limits all drawing until the
  // next IW.
  Cmd("IW").num(to16(x1)).text(",").num(flip(y1)).text(",").num(to16(x2)).text(",").num(flip(y2)).text(";").to(fp);
}

// Comes out as IW20000,10126,0,-9874;
void hpclip_page(std::FILE* fp) { hpcliprgn(fp, 20000, 0, 0, 20000); }

void hpouttext(std::FILE* fp, std::string_view text, int x, int y, int size, int weight) {
  label(fp, text, x, y, size, weight);
}

void hpdisp_param(std::FILE* fp, std::string_view text, int x, int y, int size, int weight) {
  // LO7 hangs the label from its lower right corner, and LO4 below from its bottom centre. The
  // bare LO puts back the default, so later labels start at their x again.
  put(fp, "LO7;");
  label(fp, text, x, y, size, weight);
  put(fp, "LO;");
}

void hpcentertext(std::FILE* fp, std::string_view text, int x, int y, int size, int weight) {
  put(fp, "LO4;");
  label(fp, text, x, y, size, weight);
  put(fp, "LO;");
}

void hpset_font(std::FILE* fp, int kind, int size) {
  if (kind == 1) Cmd("AD1,21,2,1,4,").num(size).text(",5,0,6,0,7,4148;SA;").to(fp);
  if (kind == 2) Cmd("AD1,21,2,1,4,").num(size).text(",5,0,6,3,7,4148;SA;").to(fp);
}

std::string label_text(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    // Where plain char is signed, bytes above 0x7f are negative and would pass for control
    // characters, blanking accented letters. "a~b" becomes "a b".
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '~' || ((u < 0x20 || u == 0x7f) && c != '\t')) c = ' ';
  }
  return s;
}

bool hpclose_printer(PlotFile& fp) {
  if (!fp) return false;
  // Leaves HP-GL/2 for PCL first, since ESC E is a PCL command; the reset then ends the page.
  put(fp.get(), "\033%0A");
  put(fp.get(), "\033E");
  // Read before the stream is gone. fclose flushes what is still buffered and can fail by itself,
  // so both results count; release() gives up ownership so the file is not closed twice.
  const bool wrote = std::ferror(fp.get()) == 0;
  const bool closed = std::fclose(fp.release()) == 0;
  return wrote && closed;
}

short hppres_to_pix(float p) { return pres_to_pix(hsk, p); }

short hptemp_to_pix(float t, float p) { return temp_to_pix(hsk, t, p); }

void hphodo_to_pix(float dir, float spd, short& x, short& y) {
  float um, vm;
  hodo_mean_wind_shift(um, vm, -150.0f);
  hodo_uv_to_pix(hho, um, vm, ucomp(dir, spd), vcomp(dir, spd), x, y);
}

}  // namespace broma
