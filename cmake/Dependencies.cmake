# Libraries the shared library links against (Debian packages of
# tools/debian-packages.txt).
find_package(X11 REQUIRED)
find_library(BROMA_XM_LIB Xm REQUIRED)
set(BROMA_DEPENDENCY_LIBS ${BROMA_XM_LIB} ${X11_Xt_LIB} ${X11_X11_LIB})

# Compressed radar products and netCDF satellite images.
find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
find_path(BROMA_NETCDF_INCLUDE netcdf.h REQUIRED)
find_library(BROMA_NETCDF_LIB netcdf REQUIRED)
list(APPEND BROMA_DEPENDENCY_LIBS ZLIB::ZLIB BZip2::BZip2 ${BROMA_NETCDF_LIB})
include_directories(SYSTEM ${BROMA_NETCDF_INCLUDE})
