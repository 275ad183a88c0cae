#pragma once
// A netCDF file open for reading, closed when it goes. The netCDF library
// is loaded at the first open (its header gives the types only); the
// readers call it through the file's table of entry points.
#include <netcdf.h>

#include <string>

namespace broma {

// The entry points the readers call.
struct NetcdfLibrary {
  decltype(&::nc_open) open = nullptr;
  decltype(&::nc_close) close = nullptr;
  decltype(&::nc_inq_dimlen) inq_dimlen = nullptr;
  decltype(&::nc_inq_attlen) inq_attlen = nullptr;
  decltype(&::nc_inq_atttype) inq_atttype = nullptr;
  decltype(&::nc_inq_vartype) inq_vartype = nullptr;
  decltype(&::nc_inq_varndims) inq_varndims = nullptr;
  decltype(&::nc_inq_vardimid) inq_vardimid = nullptr;
  decltype(&::nc_get_att_text) get_att_text = nullptr;
  decltype(&::nc_get_att_int) get_att_int = nullptr;
  decltype(&::nc_get_att_float) get_att_float = nullptr;
  decltype(&::nc_get_var1_double) get_var1_double = nullptr;
  decltype(&::nc_get_vara_uchar) get_vara_uchar = nullptr;

  template <class Bind>
  void bind(Bind& b) {
    b(open, "nc_open");
    b(close, "nc_close");
    b(inq_dimlen, "nc_inq_dimlen");
    b(inq_attlen, "nc_inq_attlen");
    b(inq_atttype, "nc_inq_atttype");
    b(inq_vartype, "nc_inq_vartype");
    b(inq_varndims, "nc_inq_varndims");
    b(inq_vardimid, "nc_inq_vardimid");
    b(get_att_text, "nc_get_att_text");
    b(get_att_int, "nc_get_att_int");
    b(get_att_float, "nc_get_att_float");
    b(get_var1_double, "nc_get_var1_double");
    b(get_vara_uchar, "nc_get_vara_uchar");
  }
};

// The library's soname, as the loader asks for it.
const std::string& netcdf_soname();

// The netCDF library, loaded on the first call; null (after a message
// naming it) when it cannot be loaded.
const NetcdfLibrary* netcdf_library();

class NcReadFile {
 public:
  // Not open when the library cannot be loaded or the file not opened.
  explicit NcReadFile(const std::string& path) : nc_(netcdf_library()) {
    if (nc_ != nullptr && nc_->open(path.c_str(), NC_NOWRITE, &id_) != NC_NOERR) id_ = -1;
  }
  ~NcReadFile() {
    if (id_ >= 0) nc_->close(id_);
  }
  NcReadFile(const NcReadFile&) = delete;
  NcReadFile& operator=(const NcReadFile&) = delete;
  bool open() const { return id_ >= 0; }
  int id() const { return id_; }
  // The library's entry points; only while open().
  const NetcdfLibrary& nc() const { return *nc_; }

 private:
  const NetcdfLibrary* nc_;
  int id_ = -1;
};

}  // namespace broma
