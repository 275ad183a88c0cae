#pragma once
// A netCDF file open for reading, closed when it goes.
#include <netcdf.h>

#include <string>

namespace broma {

class NcReadFile {
 public:
  explicit NcReadFile(const std::string& path) {
    if (nc_open(path.c_str(), NC_NOWRITE, &id_) != NC_NOERR) id_ = -1;
  }
  ~NcReadFile() {
    if (id_ >= 0) nc_close(id_);
  }
  NcReadFile(const NcReadFile&) = delete;
  NcReadFile& operator=(const NcReadFile&) = delete;
  bool open() const { return id_ >= 0; }
  int id() const { return id_; }

 private:
  int id_ = -1;
};

}  // namespace broma
