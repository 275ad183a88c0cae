/*
 * Keeps the state the database back end shares: the record of the pseudo-file, the query settings
 * and the outside programs. db_info_ takes a label's text apart and stores its three items in the
 * record; the small getters hand fields back without their padding. A reset replaces all three
 * objects, so nothing of an earlier label or query remains.
 */
#include "zavlib/db/db.h"

#include "common/chars.h"
#include "common/field.h"
#include "common/process.h"
#include "zavlib/db/db_detail.h"
#include "zavlib/er/er.h"

namespace broma {

DbSet::DbSet()
    : dburi(255, ' '),
      dbtime(20, ' '),
      navtime(20, ' '),
      evtname(20, ' '),
      dbdttm(20, ' '),
      dbmodel(20, ' '),
      dbstid(6, ' '),
      dbdatasrc(20, ' '),
      dbparms(128, ' '),
      dbprmfile(20, ' ') {
  dbtimes.fill(std::string(20, ' '));
  enstimes.fill(std::string(20, ' '));
}

DbSet dbset;
DbQuery dbquery;
DbPrograms dbprograms;

std::string db_client_program() { return program_setting(dbprograms.client, "BROMA_QTURBO", "qturbo"); }
std::string db_fetch_program() { return program_setting(dbprograms.fetch, "BROMA_CURL", "curl"); }

// File numbers count from 1, so file 1 reads dbfile[0]; the range tests must stay ahead of the
// index.
bool db_file(int iflno) { return dbset.dbread && iflno >= 1 && iflno <= kDmMaxFiles && dbset.dbfile[iflno - 1]; }

namespace db_detail {

void message(int number, std::string_view errstr) {
  int ier = 0;
  er_wmsg_("DB", number, errstr.empty() ? std::string_view(" ") : errstr, ier);
}

bool script_safe(std::string_view v) {
  for (char c : v) {
    // Where char is signed, bytes from 0x80 up would be negative and be refused as control
    // characters.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\'' || c == '\\' || c == ';' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

}  // namespace db_detail

void db_info_(std::string_view dbinfo, int& iret) {
  DbSet& d = dbset;
  // Cleared first, so an item this label lacks does not keep an earlier label's value.
  fassign(d.dbdatasrc, "");
  fassign(d.dbparms, "");
  fassign(d.dbprmfile, "");
  bool source = false, parms = false, file = false;
  const std::vector<std::string_view> items = pieces(fsig(dbinfo), '|');
  // The label itself comes first; at most four items follow it.
  for (std::size_t i = 1; i < items.size() && i < 5; ++i) {
    const std::string_view item = items[i];
    // Only the first colon splits, so a value may hold more: PARMS:a:b stores a:b.
    const std::size_t colon = item.find(':');
    if (item.empty() || colon == std::string_view::npos) continue;
    const std::string_view name = item.substr(0, colon), value = item.substr(colon + 1);
    if (name == "SOURCE") {
      fassign(d.dbdatasrc, value);
      source = true;
    } else if (name == "PARMS") {
      fassign(d.dbparms, value);
      parms = true;
    } else if (name == "FILE") {
      fassign(d.dbprmfile, value);
      file = true;
    }
  }
  // Presence counts, not content: FILE: with nothing after it is enough. On failure the items
  // found stay stored.
  if (!source || !parms || !file) {
    db_detail::message(DB_BAD_INFO, " ");
    iret = DB_BAD_INFO;
  }
}

namespace {

void significant(std::string_view field_text, std::string& out, int& iret) {
  out = std::string(fsig(field_text));
  iret = out.empty() ? DB_FAILED : 0;
}

}  // namespace

void db_getparm_(std::string& parm, int& iret) { significant(dbset.dbparms, parm, iret); }

void db_getcycle_(std::string& cycle, int& iret) { significant(dbset.dbtime, cycle, iret); }

void reset_db_state() {
  dbset = DbSet{};
  dbquery = DbQuery{};
  dbprograms = DbPrograms{};
}

}  // namespace broma
