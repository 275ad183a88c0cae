/*
 * Gives access to fields of the shared records by key, as text, integer or real. Constant tables
 * pair each key with a small function that reaches the live field, so a get or set works on the
 * record itself and keeps no copy here. The setters first look at the entry's settable mark. A key
 * that no table knows is no error: the status is 0 and the caller's value stays as it was.
 */
#include "diaglib/dg/dg_named.h"

#include <algorithm>
#include <cstring>

#include "diaglib/dg/dg.h"

namespace broma {
namespace {

// A text field of the records: its bytes and the characters it holds.
struct TextRef {
  char* data = nullptr;
  // Characters without the terminator, the longest text that dg_cset accepts.
  std::size_t width = 0;
  bool settable = true;
};

template <std::size_t N>
TextRef ref(FixedText<N>& f, bool settable = true) {
  return {f.data(), N - 1, settable};
}

struct TextKey {
  std::string_view key;
  // A function rather than a pointer, so the address is taken when the key is used and the table
  // can stay constexpr.
  TextRef (*field)();
};

constexpr TextKey kTextKeys[] = {
    {"CPRJ", [] { return ref(_dgfile.cprj); }},
    {"INGLEV", [] { return ref(_dginpt.inglev, false); }},
    {"INGDTM", [] { return ref(_dginpt.ingdtm); }},
    {"ERRST", [] { return ref(_dgerr.errst); }},
};

// Keys of one field per grid-file entry, written name + "_" + n.
struct EntryKey {
  std::string_view name;
  TextRef (*field)(std::size_t entry);
};

constexpr EntryKey kEntryKeys[] = {
    {"TFIRST", [](std::size_t i) { return ref(_dgfile.tfirst[i]); }},
    {"TLAST", [](std::size_t i) { return ref(_dgfile.tlast[i]); }},
    {"NTMPLT", [](std::size_t i) { return ref(_nfile.ntmplt[i]); }},
    {"GFLPTH", [](std::size_t i) { return ref(_nfile.gflpth[i]); }},
    {"CRTFNM", [](std::size_t i) { return ref(_nfile.crtfnm[i]); }},
    {"AFTRBR", [](std::size_t i) { return ref(_nfile.aftrbr[i]); }},
    {"CRTGDT1", [](std::size_t i) { return ref(_nfile.crtgdt1[i]); }},
    {"CRTGDT2", [](std::size_t i) { return ref(_nfile.crtgdt2[i]); }},
};

bool find_text(std::string_view key, TextRef& out) {
  for (const TextKey& k : kTextKeys) {
    if (k.key != key) continue;
    out = k.field();
    return true;
  }
  for (const EntryKey& k : kEntryKeys) {
    // The length test admits exactly an underscore and one character after the name: "TLAST_2" has
    // 5 + 2 characters and reaches entry index 1.
    if (key.size() != k.name.size() + 2 || !key.starts_with(k.name) || key[k.name.size()] != '_') continue;
    const char n = key.back();
    // One digit numbers the entry, so kDgMaxFiles must not exceed 9. A number out of range makes
    // the key unknown, just like a misspelt name.
    if (n < '1' || n > '0' + kDgMaxFiles) return false;
    out = k.field(static_cast<std::size_t>(n - '1'));
    return true;
  }
  return false;
}

struct IntKey {
  std::string_view key;
  int& (*field)();
  // False for sizes, bounds and slot numbers, which dg_iset then leaves alone; only the two LDLEVL
  // keys may be written.
  bool settable;
};

constexpr IntKey kIntKeys[] = {
    {"KXD", []() -> int& { return _dgfile.kxd; }, false},
    {"KYD", []() -> int& { return _dgfile.kyd; }, false},
    {"KXYD", []() -> int& { return _dgfile.kxyd; }, false},
    {"KSUB1", []() -> int& { return _dgarea.ksub1; }, false},
    {"KSUB2", []() -> int& { return _dgarea.ksub2; }, false},
    {"KGXMIN", []() -> int& { return _dgarea.kgxmin; }, false},
    {"KGXMAX", []() -> int& { return _dgarea.kgxmax; }, false},
    {"KGYMIN", []() -> int& { return _dgarea.kgymin; }, false},
    {"KGYMAX", []() -> int& { return _dgarea.kgymax; }, false},
    {"JGXMIN", []() -> int& { return _dgarea.jgxmin; }, false},
    {"JGXMAX", []() -> int& { return _dgarea.jgxmax; }, false},
    {"JGYMIN", []() -> int& { return _dgarea.jgymin; }, false},
    {"JGYMAX", []() -> int& { return _dgarea.jgymax; }, false},
    {"IDGLAT", []() -> int& { return _dgfile.idglat; }, false},
    {"IDGLON", []() -> int& { return _dgfile.idglon; }, false},
    {"IXMSCL", []() -> int& { return _mapscl.ixmscl; }, false},
    {"IYMSCL", []() -> int& { return _mapscl.iymscl; }, false},
    {"IXMSDY", []() -> int& { return _mapscl.ixmsdy; }, false},
    {"IYMSDX", []() -> int& { return _mapscl.iymsdx; }, false},
    {"IDLUN", []() -> int& { return _dgfile.idlun; }, false},
    {"DGSUBG", []() -> int& { return _dgsubg.dgsubg; }, false},
    {"LDLEVL1", []() -> int& { return _dginpt.ldlevl1; }, true},
    {"LDLEVL2", []() -> int& { return _dginpt.ldlevl2; }, true},
    {"LVCORD", []() -> int& { return _dginpt.lvcord; }, false},
};

const IntKey* find_int(std::string_view key) {
  for (const IntKey& k : kIntKeys)
    if (k.key == key) return &k;
  return nullptr;
}

struct RealKey {
  std::string_view key;
  // Returns a copy, so these reals can be read by key but not set.
  float (*value)();
};

constexpr RealKey kRealKeys[] = {
    {"GDDX", [] { return _mapscl.gddx; }},     {"GDDY", [] { return _mapscl.gddy; }},
    {"ORGXPT", [] { return _dgorig.orgxpt; }}, {"ORGYPT", [] { return _dgorig.orgypt; }},
    {"ORNANG", [] { return _dgovec.ornang; }},
};

}  // namespace

void dg_cget(std::string_view ckey, std::string& cval, int& iret) {
  iret = 0;
  TextRef f;
  // strnlen stops at the field's width, so a text that fills the field is read whole without
  // running past it.
  if (find_text(ckey, f)) cval.assign(f.data, strnlen(f.data, f.width));
}

// An unknown key or a read-only one such as INGLEV is passed over with status 0, so the status
// does not tell whether anything was stored. A text longer than the field is refused whole and the
// old one kept. cval must not view the field itself, which is cleared before the copy.
void dg_cset(std::string_view ckey, std::string_view cval, int& iret) {
  iret = 0;
  TextRef f;
  if (!find_text(ckey, f) || !f.settable) return;
  if (cval.size() > f.width) {
    iret = DG_TOO_LONG;
    return;
  }
  // Clears the whole field with its terminator, so a shorter text leaves no tail of the previous
  // one.
  std::memset(f.data, 0, f.width + 1);
  std::memcpy(f.data, cval.data(), cval.size());
}

void dg_iget(std::string_view ckey, int /*nval*/, int& ival, int& iret) {
  iret = 0;
  if (const IntKey* k = find_int(ckey)) ival = k->field();
}

void dg_iset(std::string_view ckey, int /*nval*/, int ival, int& iret) {
  iret = 0;
  const IntKey* k = find_int(ckey);
  if (k && k->settable) k->field() = ival;
}

void dg_fget(std::string_view ckey, int nval, std::span<float> fval, int& iret) {
  iret = 0;
  if (ckey == "SNAV") {
    // The count is held to both the block and the caller's span before copying; 0 is allowed and
    // copies nothing.
    if (nval < 0 || nval > kDgNavWords || static_cast<std::size_t>(nval) > fval.size()) {
      iret = DG_BAD_COUNT;
      return;
    }
    std::copy_n(_dgfile.snav.begin(), nval, fval.begin());
    return;
  }
  for (const RealKey& k : kRealKeys) {
    if (k.key != ckey) continue;
    // Single reals ignore nval and need only room for one value.
    if (fval.empty()) {
      iret = DG_BAD_COUNT;
      return;
    }
    fval[0] = k.value();
    return;
  }
}

}  // namespace broma
