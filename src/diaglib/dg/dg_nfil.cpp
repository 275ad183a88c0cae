/*
 * Sets up the grid files the engine reads and writes, and closes them again. A set-up clears the
 * old state, splits the list at "+", marks the output entry, and resolves each entry to an
 * existing file or to an alias with a directory and a file name or name template, recording its
 * first and last time. The state is shared through _nfile and _dgfile, indexed by entry number
 * less one. Output flags have to be set before any entry is opened, since they choose write
 * access. The dg_detail helpers also serve the time-list and read code.
 */
#include <cstdint>
#include <cstdio>
#include <vector>

#include "common/field.h"
#include "common/chars.h"
#include "common/strformat.h"
#include "common/trace.h"
#include "diaglib/de/de.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_files.h"
#include "diaglib/dg/dg_files_detail.h"
#include "diaglib/dg/dg_igrid_detail.h"
#include "gridlib/gd/gd.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/st/st.h"
#include "zavlib/ti/ti.h"

namespace broma {

namespace dg_detail {

// The size of nav says how many navigation words are wanted; an empty span asks for none. Failure
// comes back as 0, which callers test in place of an error code.
int open_grid(std::string_view name, bool wrt, std::span<float> nav) {
  int iacss = 0, mxgrd = 0, ier = 0;
  gd_open_(name, wrt, 0, static_cast<int>(nav.size()), iacss, {}, nav, mxgrd, ier);
  return ier == 0 ? iacss : 0;
}

// Either sign is enough. i is the zero-based index, not the entry number.
bool templated(int i) { return _dgfile.tmpflg[i] == 1 || !_nfile.ntmplt[i].empty(); }

std::string templated_name(int i, std::string_view time) {
  std::string name;
  int ier = 0;
  cfl_mnam(time, _nfile.ntmplt[i].view(), name, ier);
  return _nfile.gflpth[i].str() + "/" + name;
}

// The result tells whether the token was there, so callers can chain from the longest token to the
// shortest. Text without the token is left alone.
bool replace_first(std::string& text, std::string_view what, std::string_view with) {
  const std::size_t at = text.find(what);
  if (at == std::string::npos) return false;
  text.replace(at, what.size(), with);
  return true;
}

bool file_times(int iacss, std::string& first, std::string& last) {
  int ngrd = 0, ier = 0;
  cgd_ngrd(iacss, ngrd, first, last, ier);
  return ier == 0;
}

}  // namespace dg_detail

namespace {

using dg_detail::open_grid;
using dg_detail::replace_first;

void trace(const std::string& line) {
  if (trace_enabled()) std::fprintf(stderr, "dgcnfil : %s\n", line.c_str());
}

// The state the set-up starts from: no entries, an empty time list.
void clear_entries() {
  int ier = 0;
  // dg_clos_ clears the _dgfile side of each entry and the loop below the _nfile side. dgc_nfil_
  // has set nucode to 1 by now, so no gd_clos_ call is made from here.
  for (int k = 1; k <= kDgMaxFiles; ++k) dg_clos_(k, ier);
  de_init(ier);
  for (int i = 0; i < kDgMaxFiles; ++i) {
    _nfile.ntmplt[i] = "";
    _nfile.gflpth[i] = "";
    _nfile.crtfnm[i] = "";
    _nfile.aftrbr[i] = "";
    _nfile.crtgdt1[i] = "";
    _nfile.crtgdt2[i] = "";
    _nfile.outflg[i] = 0;
    _nfile.mbrnum[i] = 0;
  }
  for (auto& t : _nfile.dtmlst1) t = "";
  for (auto& t : _nfile.dtmlst2) t = "";
  // With irefnv at 0 the first entry is the reference until apply_output picks another.
  _nfile.ntmlst = _nfile.itmlst = _nfile.irefnv = 0;
}

// The list split at "+" with blanks and tabs dropped; false for more than
// three entries or one too long.
bool split_entries(std::string_view gdfile, std::vector<std::string>& entries) {
  const std::string all = without_blanks_or_tabs(gdfile);
  std::size_t at = 0;
  for (;;) {
    const std::size_t plus = all.find('+', at);
    // "a + b" gives "a" and "b"; empty text gives one empty entry. The number of entries is tested
    // only after the whole list is split.
    entries.push_back(all.substr(at, plus == std::string::npos ? std::string::npos : plus - at));
    if (entries.back().size() > static_cast<std::size_t>(kDgEntryChars)) return false;
    if (plus == std::string::npos) break;
    at = plus + 1;
  }
  return entries.size() <= static_cast<std::size_t>(kDgMaxFiles);
}

// gdoutf flags the entries equal to it, or joins them as one more.
bool apply_output(std::string_view gdoutf, std::vector<std::string>& entries) {
  // Without an output name no entry is flagged, and all are opened for reading.
  if (gdoutf.empty()) return true;
  bool equal = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] != gdoutf) continue;
    _nfile.outflg[i] = 1;
    // If several entries equal the output, all are flagged and the last one becomes the reference.
    _nfile.irefnv = static_cast<int>(i);
    equal = true;
  }
  if (equal) return true;
  if (entries.size() >= static_cast<std::size_t>(kDgMaxFiles)) return false;
  // The output takes a slot of its own: "a+b" with output "c" makes c the third entry, with
  // outflg[2] set and irefnv 2. With three entries already there it is refused.
  entries.emplace_back(gdoutf);
  _nfile.outflg[entries.size() - 1] = 1;
  _nfile.irefnv = static_cast<int>(entries.size() - 1);
  return true;
}

bool fits(std::string_view text) { return text.size() <= static_cast<std::size_t>(kDgNameChars); }

// One Walk is shared by all entries of a set-up, so the "before" trace lines show the numbers left
// by the previous plain entry.
struct Walk {
  int ifn = 0;   // access number of the last open
  int ngrd = 0;  // grid count of the last query
};

// An existing file: opened, with its first and last times.
int plain_entry(int i, const std::string& name, Walk& w) {
  if (!fits(name)) return DG_BAD_ENTRIES;
  trace("before gd_open filnam = " + name);
  trace(strformat("before gd_open ifn = %d", w.ifn));
  _nfile.crtfnm[i] = name;
  trace(strformat("_nfile.crtfnm[%d] = %s", i, name.c_str()));
  int ier = 0, mxgrd = 0;
  // Only a flagged entry is opened for writing. No navigation is asked for, hence the empty spans.
  gd_open_(name, _nfile.outflg[i] == 1, 0, 0, w.ifn, {}, {}, mxgrd, ier);
  trace(strformat("after gd_open ifn = %d", w.ifn));
  trace(strformat("after gd_open ier = %d", ier));
  if (ier != 0) return DG_ENTRY_OPEN;
  trace(strformat("before cgd_ngrd: ngrd = %d", w.ngrd));
  trace("before cgd_ngrd: _dgfile.tfirst[im1] = " + _dgfile.tfirst[i].str());
  trace("before cgd_ngrd: _dgfile.tlast[im1] = " + _dgfile.tlast[i].str());
  std::string first, last;
  cgd_ngrd(w.ifn, w.ngrd, first, last, ier);
  // Stored before ier is tested, so after a failed query the status, not these texts, tells
  // whether the entry is usable.
  _dgfile.tfirst[i] = first;
  _dgfile.tlast[i] = last;
  trace(strformat("after cgd_ngrd: ifn = %d", w.ifn));
  trace(strformat("after cgd_ngrd: ngrd = %d", w.ngrd));
  trace("after cgd_ngrd: _dgfile.tfirst[im1] = " + first);
  trace("after cgd_ngrd: _dgfile.tlast[im1] = " + last);
  trace(strformat("after cgd_ngrd: ier = %d", ier));
  if (ier != 0) {
    trace("cmm_free2d");
    return DG_NO_FILE_TIMES;
  }
  _dgfile.tmpflg[i] = 0;
  _dgfile.templt[i] = "";
  return 0;
}

// The stored template narrowed to the date and hour of name: the
// characters from its year to its hour are taken from the name, or, with
// a "*" before the year (positions then differ), filled from the date
// the name gives.
std::string narrowed_to(std::string_view templt, const std::string& name) {
  std::size_t s = templt.find("YYYY");
  if (s == std::string_view::npos) s = templt.find("YY");
  std::size_t h = templt.find("HH");
  // A template without an hour is narrowed to the day only.
  if (h == std::string_view::npos) h = templt.find("DD");
  std::string out(templt);
  if (s == std::string_view::npos || h == std::string_view::npos || h + 2 <= s) return out;
  // For m_YYYYMMDDHHfFFF and the name m_2000010112f024, s is 2 and h is 10, so n is 10 and the
  // result is m_2000010112fFFF: date and hour fixed, forecast open.
  const std::size_t n = h + 2 - s;
  const std::size_t star = templt.find('*');
  if (star == std::string_view::npos || star > s) {
    // A name too short to reach the hour leaves the template as it was.
    if (s + n <= name.size()) out.replace(s, n, name.substr(s, n));
    return out;
  }
  std::string dattim, part;
  int ier = 0;
  // A "*" may match any length, so the date is read from the name by the template and then written
  // in the form of the year-to-hour piece.
  cfl_mdat(name, templt, "000101/0000", dattim, ier);
  if (ier != 0) return out;
  cfl_mnam(dattim, templt.substr(s, n), part, ier);
  out.replace(s, n, part);
  return out;
}

// The newest (descending) or oldest name matching tmpl, or empty.
std::string first_name(std::string_view dir, std::string_view tmpl, int order) {
  std::vector<CflDirent> names;
  int nfile = 0, ier = 0;
  cfl_scnt(dir, tmpl, order, names, nfile, ier);
  // The name comes without its directory; callers add it.
  return nfile > 0 && !names.empty() ? names.front().d_name : std::string();
}

// First and last time of a templated entry: the last of the newest file
// (of the cycle, when given), the first of the oldest file of that
// file's date and hour. A query that fails or finds no time fails the
// entry rather than leave its times empty.
int template_times(int i) {
  const std::string templt = _nfile.ntmplt[i].str(), dir = _nfile.gflpth[i].str();
  // A cycle given after "|" limits the search for the newest file, and through that file's date
  // and hour the search for the oldest as well.
  const std::string t = _nfile.aftrbr[i].empty() ? templt : dg_cycle_template(templt, _nfile.aftrbr[i].view());
  const bool wrt = _nfile.outflg[i] == 1;
  const std::string newest = first_name(dir, t, -1);
  const int last_file = newest.empty() ? 0 : open_grid(dir + "/" + newest, wrt);
  if (last_file == 0) return DG_ENTRY_OPEN;
  std::string first, last, unused;
  if (!dg_detail::file_times(last_file, unused, last) || last.empty()) return DG_NO_FILE_TIMES;
  // With m_2000010100f000, m_2000010112f000 and m_2000010112f024, the newest is the last of these
  // and the narrowed template is m_2000010112fFFF. The first time then comes from
  // m_2000010112f000, not from the earlier cycle.
  const std::string oldest = first_name(dir, narrowed_to(templt, newest), 1);
  const int first_file = oldest.empty() ? 0 : open_grid(dir + "/" + oldest, wrt);
  if (first_file == 0) return DG_ENTRY_OPEN;
  if (!dg_detail::file_times(first_file, first, unused) || first.empty()) return DG_NO_FILE_TIMES;
  // Both times are written only after both queries succeed, so a failure never leaves a
  // half-updated pair.
  _dgfile.tfirst[i] = first;
  _dgfile.tlast[i] = last;
  return 0;
}

// A data alias with an optional "|cycle".
int alias_entry(int i, std::string_view name) {
  // "abc|000101/12" splits into the alias abc and the cycle 000101/12. Without a bar the whole
  // text is the alias.
  const std::size_t bar = name.find('|');
  const std::string_view alias = name.substr(0, bar);
  const std::string_view cycle = bar == std::string_view::npos ? std::string_view() : name.substr(bar + 1);
  if (alias.size() > 99 || cycle.size() > static_cast<std::size_t>(kDgTimeChars)) return DG_BAD_ENTRIES;
  if (!cycle.empty()) _nfile.aftrbr[i] = cycle;
  std::string path, templt;
  int v[12], ier = 0;
  ctb_dtget_(alias, path, templt, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], ier);
  if (ier != 0) return DG_NO_ENTRY_FILE;
  std::int64_t flen = 0;
  std::string dir;
  cfl_inqr(path, "", flen, dir, ier);
  if (ier != 0) return DG_NO_ENTRY_FILE;
  if (!fits(dir) || !fits(templt)) return DG_BAD_ENTRIES;
  // A name with both YY and DD counts as a template; anything else is taken as a fixed file name
  // in the directory. The fields are filled before template_times runs because it reads its
  // template and path from them.
  if (templt.find("YY") != std::string::npos && templt.find("DD") != std::string::npos) {
    _nfile.ntmplt[i] = templt;
    _dgfile.templt[i] = templt;
    _nfile.gflpth[i] = dir;
    _dgfile.tmpflg[i] = 1;
    return template_times(i);
  }
  const std::string file = dir + "/" + templt;
  if (!fits(file)) return DG_BAD_ENTRIES;
  _nfile.crtfnm[i] = file;
  const int iacss = open_grid(file, _nfile.outflg[i] == 1);
  if (iacss == 0) return DG_ENTRY_OPEN;
  std::string first, last;
  if (!dg_detail::file_times(iacss, first, last)) {
    trace("cmm_free2d 1");
    return DG_NO_FILE_TIMES;
  }
  _dgfile.tfirst[i] = first;
  _dgfile.tlast[i] = last;
  _dgfile.tmpflg[i] = 0;
  _dgfile.templt[i] = "";
  return 0;
}

// k is the entry number from 1, i its index. de_mbr1 turns the entry text into the name that is
// looked up.
int set_up_entry(int k, const std::string& text, Walk& w) {
  const int i = k - 1;
  trace(strformat("filnms[%d] = %s", i, text.c_str()));
  std::string name;
  int ier = 0;
  de_mbr1(k, text, name, ier);
  if (ier != 0) return DG_NO_ENTRY_FILE;
  std::int64_t flen = 0;
  std::string found;
  cfl_inqr(name, "", flen, found, ier);
  // A name that exists as a file wins over an alias of the same spelling.
  const int status = ier == 0 ? plain_entry(i, found, w) : alias_entry(i, name);
  // Set only on success, so a zero here means the entry was not set up. It holds the entry number,
  // not the access number of the open file.
  if (status == 0) _dgfile.idflnm[i] = k;
  return status;
}

}  // namespace

std::string dg_cycle_template(std::string_view templt, std::string_view cycle) {
  std::string stan, out(templt);
  int ier = 0;
  cti_stan(cycle, "YYMMDD/HHNN", stan, ier);
  // In the standard form 000101/1200 the date is characters 0 to 5 and the hour characters 7 and
  // 8. m_YYYYMMDDHHfFFF thus becomes m_YY00010112fFFF, with YY left open for the century. A
  // shorter result leaves HH open too.
  const std::string date = stan.substr(0, 6), hour = stan.size() >= 9 ? stan.substr(7, 2) : "";
  if (!replace_first(out, "YYYYMMDD", "YY" + date)) replace_first(out, "YYMMDD", date);
  if (!hour.empty()) replace_first(out, "HH", hour);
  return out;
}

void dgc_nfil_(std::string_view gdfile, std::string_view gdoutf, int& iret) {
  iret = 0;
  trace("entering");
  trace(strformat("MXFLSZ = %d", kDgNameChars));
  trace("gdfile = " + std::string(gdfile));
  dg_detail::drop_kept_geometry();
  // Must come before clear_entries: with nucode at 0, dg_clos_ would pass the entry numbers to
  // gd_clos_.
  _nfile.nucode = 1;
  clear_entries();
  std::vector<std::string> entries;
  if (!split_entries(gdfile, entries) || !apply_output(gdoutf, entries)) {
    iret = DG_BAD_ENTRIES;
    return;
  }
  trace(strformat("loops: nfile = %d", static_cast<int>(entries.size())));
  Walk w;
  for (std::size_t k = 1; k <= entries.size(); ++k) {
    iret = set_up_entry(static_cast<int>(k), entries[k - 1], w);
    // The first failure ends the set-up. Entries before it stay set up and later ones stay
    // cleared.
    if (iret != 0) return;
  }
}

void dg_nfil_(std::string_view gdfile, std::string_view gdoutf, int& iret) {
  constexpr int kLen = 128;
  std::string file(kLen, '\0'), outf(kLen, '\0');
  int lens = 0, ier1 = 0, ier2 = 0;
  trace_printf("DG_NFIL LLMXLN = %d\n", kLen);
  st_null_(gdfile, file, lens, ier1);
  // The buffers start at full length for st_null_ to fill and are then cut to the length it
  // reports.
  file.resize(static_cast<std::size_t>(lens));
  trace_printf("DG_NFIL ST_NULL 1, ier = %d\n", ier1);
  st_null_(gdoutf, outf, lens, ier2);
  outf.resize(static_cast<std::size_t>(lens));
  trace_printf("DG_NFIL ST_NULL 2, ier = %d\n", ier2);
  trace_printf("DG_NFIL gdfile = %s\n", file.c_str());
  dgc_nfil_(file, outf, iret);
  trace_printf("DG_NFIL DGC_NFIL, ier = %d\n", iret);
}

void dg_clos_(int idgfln, int& iret) {
  iret = 0;
  int ier = 0;
  // The underlying file is closed only while nucode is 0; after a dgc_nfil_ set-up this call just
  // forgets the entry.
  if (_nfile.nucode == 0) gd_clos_(idgfln, ier);
  if (idgfln >= 1 && idgfln <= kDgMaxFiles) {
    const int i = idgfln - 1;
    _dgfile.idflnm[i] = 0;
    _dgfile.tfirst[i] = "";
    _dgfile.tlast[i] = "";
    _dgfile.gdcur[i] = "";
    _dgfile.tmpflg[i] = 0;
    _dgfile.templt[i] = "";
    _dgfile.tdattm[i] = "";
  }
  // Grids in memory that came from this file lose their link to it, so a later file under the same
  // number is not taken for their source.
  for (int n = 0; n < _dggrid.maxdgg && n < kDgMaxGrids; ++n)
    if (_dggrid.ifiled[n] == idgfln) _dggrid.ifiled[n] = 0;
}

// Kept geometry and the read buffer are released before the files are closed. The status returned
// is that of gd_clos_.
void dg_nend_(int& iret) {
  iret = 0;
  dg_detail::drop_kept_geometry();
  dg_detail::drop_read_buffer();
  gd_clos_(-1, iret);
}

void dgc_qdtm_(int intry, std::string& fstgt, std::string& lstgt, int& iret) {
  iret = 0;
  // A number outside the valid entries is answered with entry 1's times, and iret is 0 either way.
  const int i = intry >= 1 && intry <= kDgMaxFiles ? intry - 1 : 0;
  fstgt = _dgfile.tfirst[i].str();
  lstgt = _dgfile.tlast[i].str();
}

}  // namespace broma
