#include <string>
#include <vector>

#include "common/chars.h"
#include "common/process.h"
#include "zavlib/db/db.h"
#include "zavlib/db/db_detail.h"

namespace broma {

namespace {

// A setting as it goes into the script, with the room of its field
// (terminator included); false when it is refused.
struct Value {
  const std::string& text;
  std::size_t room;
};

bool fits(std::initializer_list<Value> values) {
  for (const Value& v : values)
    if (v.text.size() >= v.room || !db_detail::script_safe(v.text)) return false;
  return true;
}

std::string quoted(const std::string& v) { return "\"" + v + "\""; }

// The call that follows the query's creation, by query type; empty when
// the type (or its source) has no form or a value is refused.
std::string query_call(std::string_view type) {
  const DbQuery& q = dbquery;
  const bool grid = q.eSrc == "GRID";
  if (type == "flName") {
    if (!fits({{q.eParameters, 200}})) return "";
    return "query.setParameters(" + quoted(q.eParameters) + ");";
  }
  if (type == "gridNav" && grid) {
    if (!fits({{q.eGrid, 50}})) return "";
    return "query.setGridIdParms(" + quoted(q.eGrid) + ");";
  }
  if (type == "dbTime" && grid) {
    if (!fits({{q.eGrid, 50}})) return "";
    return "query.setParameters(" + quoted(q.eGrid) + ");";
  }
  if (type == "dataURI" && grid) {
    if (!fits({{q.eMdl, 50}, {q.gDattim, 25}, {q.gCord, 25}, {q.gLevel, 25}, {q.gParm, 25}})) return "";
    return "query.setDataParms(" + quoted("datauri!" + q.eMdl + "|" + q.gDattim + "|" + q.gCord + "|" + q.gLevel +
                                          "|" + q.gParm) +
           ");";
  }
  if (type == "gridDat" && grid) {
    // Room for any data identifier a column search can keep.
    if (!fits({{q.eDistnctField, 256}})) return "";
    return "query.setDataUri(" + quoted(q.eDistnctField) + ");";
  }
  return "";
}

}  // namespace

void db_getQueryText(std::string_view queryType, std::string& queryText, int& iret) {
  queryText.clear();
  iret = DB_FAILED;
  const DbQuery& q = dbquery;
  if (!fits({{q.eLibClass, 50}, {q.ePlugIn, 50}})) return;
  const std::string call = query_call(queryType);
  if (call.empty()) return;
  queryText = "import " + q.eLibClass + ";" + "query =" + q.eLibClass + "." + q.eLibClass + "(" + quoted(q.ePlugIn) +
              ");" + call + "return query.execute();";
  iret = 0;
}

void db_runQuery(std::string_view queryText, int room, std::string& queryResult, int& iret) {
  queryResult.clear();
  iret = DB_FAILED;
  ProcessRun run;
  run.args = {db_client_program(), "-r", "python", "-m"};
  run.input = queryText;
  run.capture = true;
  run.output_limit = static_cast<std::size_t>(room > 0 ? room : 0);
  run.time_limit_ms = dbprograms.time_limit_ms;
  ProcessResult r = run_process(run);
  if (r.status == ProcessResult::kNotStarted) {
    db_detail::message(DB_NO_CLIENT, " ");
    return;
  }
  // A reply beyond its room is no reply: cutting it would hand on a part.
  if (!r.ok() || !r.input_read || r.output_cut) return;
  if (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
  if (r.output.find("error") != std::string::npos) {
    db_detail::message(DB_SERVER_ERROR, " ");
    return;
  }
  queryResult.swap(r.output);
  iret = 0;
}

int db_detail::ask_client(std::string_view queryType, int room, std::string& reply) {
  std::string script;
  int ier = 0;
  db_getQueryText(queryType, script, ier);
  if (ier != 0) {
    message(DB_NO_SCRIPT, " ");
    return DB_FAILED;
  }
  db_runQuery(script, room, reply, ier);
  if (ier != 0) {
    message(DB_QUERY_FAILED, " ");
    return DB_FAILED;
  }
  return 0;
}

}  // namespace broma
