#pragma once
// Remote data-server back end. A database pseudo-file (a DM label reading
// "TIRVEX V2 DATABASE INTERFACE" with the items SOURCE, PARMS and FILE)
// makes the DM operations on its file number answer from the server: query
// scripts go to the script-engine client (by default "qturbo -r python
// -m", the script on its standard input), grid data come from an HTTP
// fetch (by default "curl -s URL"); every XML reply is reduced to plain text
// with the stylesheet "response.xlt". Both programs run directly, never
// through a shell, within a time limit.
//
// Every value that goes into a script (model, plug-in, grid, parameter,
// coordinate, time, level, data identifier, directory item, cycle) is
// refused when it holds a quote of either kind, a backslash, a semicolon
// or a control character: no script is built and nothing runs.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zavlib/cfl/cfl.h"
#include "zavlib/dm/dm.h"

namespace broma {

// Statuses of the db_ routines (iret); the numbers are the library's. The
// query operations return DB_FAILED after writing a "DB" message of one
// of the numbers below.
inline constexpr int DB_FAILED = -1;          // the query failed (after its message)
inline constexpr int DB_NO_VALUES = -2;       // db_getRData: fewer than two numbers came back
inline constexpr int DB_NO_SCRIPT = -3;       // the query script cannot be built
inline constexpr int DB_QUERY_FAILED = -4;    // running the query failed; a reply beyond its room
inline constexpr int DB_NO_STYLESHEET = -5;   // "response.xlt" not found (listing: transform failed)
inline constexpr int DB_NO_TEXT = -6;         // the transform failed or gave no text
inline constexpr int DB_NO_MEMORY = -7;       // no memory for the directory entries
inline constexpr int DB_BAD_QUERY_TYPE = -8;  // a query type the operation does not take
inline constexpr int DB_NOT_GRID = -9;        // the source is not "GRID"
inline constexpr int DB_FETCH_NOT_GRID = -10; // grid data: the source is not "GRID"
inline constexpr int DB_NO_CLIENT = -11;      // the script-engine client cannot be started
inline constexpr int DB_SERVER_ERROR = -12;   // the reply says "error"
inline constexpr int DB_BAD_LINK = -13;       // the grid-link reply is not two items
inline constexpr int DB_BAD_INFO = -14;       // the information text lacks SOURCE, PARMS or FILE
inline constexpr int DB_FETCH_EMPTY = -15;    // the grid data hold fewer than two numbers

inline constexpr int kDbMaxStations = 30000;
inline constexpr int kDbMaxTimes = 200;
inline constexpr int kDbLatestTimes = 25;  // grid times kept of a list
inline constexpr int kDbListingRoom = 20000;  // bytes of a directory listing's reply
inline constexpr int kDbReplyRoom = 200000;   // bytes of every other reply

// Room of the texts handed to the callers.
inline constexpr int kDbUriRoom = 254;
inline constexpr int kDbTimesRoom = 10000;
inline constexpr int kDbNavRoom = 256;
inline constexpr int kDbLinkRoom = 99;

// The back end's record. Texts are blank-padded fields of the widths noted.
struct DbSet {
  std::vector<std::string> dbstns;         // identifiers of the last station list (6)
  std::vector<int> stnlat, stnlon, stnelv; // as the server gives them
  int dbstlt = 0, dbstln = 0, dbstel = 0;  // the current station
  int ntotstn = 0;                         // stations in the list
  int stnindx = 0;                         // current station, 0 none
  int idbstns = 0;                         // entries of the last station reply
  int igdtim = 0;                          // next grid time to hand out (from 1)
  int dimx = 0, dimy = 0;                  // grid size from the navigation text
  int ienstim = 0, nenstim = 0;            // not used
  bool dbread = false;                     // a pseudo-file label was read (never cleared)
  bool firstdb = false;                    // first station step pending
  bool gridtmdb = false;                   // the grid-time list is fetched at the next step
  bool isnavtime = false, isenstime = false, isevtname = false;  // not used
  std::array<std::string, kDbMaxTimes> dbtimes;   // grid times of the pseudo-file (20)
  std::array<std::string, kDbMaxTimes> enstimes;  // not used (20)
  std::string dburi;      // data identifier of the grid the last column search found (255)
  std::string dbtime;     // grid time of the current iteration step (20)
  std::string navtime, evtname;  // not used (20)
  std::string dbdttm;     // date/time of the last row search; the grid size into a data read (20)
  std::string dbmodel;    // model name from the pseudo-file's name (20)
  std::string dbstid;     // current station (6)
  std::string dbdatasrc;  // SOURCE (20)
  std::string dbparms;    // PARMS: the server's plug-in (128)
  std::string dbprmfile;  // FILE: packing file of station sources (20)
  // The DM file numbers holding a pseudo-file: only they answer from the
  // server.
  std::array<bool, kDmMaxFiles> dbfile{};
  DbSet();
};

extern DbSet dbset;

// Query settings shared by the query operations (NUL-terminated texts).
struct DbQuery {
  std::string eLibClass, ePlugIn, eSrc, eParameters, eGrid, eMdl;
  std::string gDattim, gCord, gLevel, gParm, eDistnctField, gCycle, gArea;
  int eCount = 0;
  std::string gNavDattim;  // nothing sets it
};

extern DbQuery dbquery;

// The outside programs and the time limit of one run (milliseconds).
// Empty names: $BROMA_QTURBO, $BROMA_CURL, else "qturbo" and "curl".
struct DbPrograms {
  std::string client, fetch;
  int time_limit_ms = 60000;
};

extern DbPrograms dbprograms;
std::string db_client_program();
std::string db_fetch_program();

// Whether file number iflno holds a pseudo-file.
bool db_file(int iflno);

// ---- Description and settings ------------------------------------------

// Reads a pseudo-file's information text (blank-padded): "|"-separated
// items after the label, SOURCE:, PARMS: and FILE: in any order. -14 (and
// the "DB" message) when one of them is missing.
void db_info_(std::string_view dbinfo, int& iret);

// PARMS, respectively the current grid time, without trailing blanks; -1
// (and an empty text) when blank.
void db_getparm_(std::string& parm, int& iret);
void db_getcycle_(std::string& cycle, int& iret);

// ---- Scripts and programs ----------------------------------------------

// The query script of queryType from the settings; -1 for a type (or
// source) it has no form for, or a refused value.
void db_getQueryText(std::string_view queryType, std::string& queryText, int& iret);

// Runs the client on the script; its reply without a final newline. A
// reply beyond room fails (-1 without a message); "DB" -11 when the client
// cannot start, -12 when the reply holds "error" (both -1).
void db_runQuery(std::string_view queryText, int room, std::string& queryResult, int& iret);

// ---- Queries (status 0 or -1 after a "DB" message) -----------------------

void db_getgnav_(std::string_view queryType, std::string_view source, std::string_view gridName,
                 std::string& gridNav, int& lGridNav, int& iret);
void db_gtim_(std::string_view queryType, std::string_view source, std::string_view qparms,
              std::string& times, int& ltimes, int& iret);
void db_getduri_(std::string_view queryType, std::string_view source, std::string_view model,
                 std::string_view dattim, std::string_view vcord, std::string_view parm, int level,
                 std::string& dataURI, int& lDataURI, int& iret);
// The values of the grid dataUri; dattim holds the number of points as
// text. nword values into rdata (never more than it holds).
void db_rdtr_(std::string_view queryType, std::string_view source, std::string_view part,
              std::string_view dattim, std::string_view stid, std::string_view dataUri, int icnt,
              std::span<float> rdata, int& nword, int& iret);
// Fetches http://dbHost:8080/qTurboProducts/fileName and reads its ";"
// separated numbers. 0; -1 the source is not "GRID"; -2 fewer than two
// numbers, a refused host or file name, or a fetch that failed.
void db_getRData(std::string_view dbHost, std::string_view fileName, std::span<float> rdata, int& nword,
                 int& iret);
// Station information for an area text; capacity the caller's room. The
// server's script language has no form for station queries: -1 after
// "DB" -3 for every accepted type.
void db_getstinfo_(std::string_view queryType, std::string_view zavArea, int capacity, std::string& stInfo,
                   int& lStInfo, int& iret);
// The area text of a station query from DM search keys. iret 0.
void db_getgarea_(int nkeys, std::span<const std::string> keynam, std::span<const int> iloval,
                  std::span<const int> ihival, std::string& garea, int& iret);

// Listing of a virtual directory: one file name per model run of the grid
// source name designates ("GFS_x" lists GFS_x-20100512_1200, ...). The
// number of entries, or -1 when name holds a "/" (no message) or the query
// fails ("DB" -3, -4, -5 or -7).
int db_gFileNames(std::string_view name, std::vector<CflDirent>& namelist);

// Restores the start-up state: empty record and settings, default programs.
void reset_db_state();

}  // namespace broma
