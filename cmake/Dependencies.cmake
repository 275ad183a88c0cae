# Libraries the shared library links against (Debian packages of
# tools/debian-packages.txt).
find_package(X11 REQUIRED)
find_library(BROMA_XM_LIB Xm REQUIRED)
set(BROMA_DEPENDENCY_LIBS ${BROMA_XM_LIB} ${X11_Xt_LIB} ${X11_X11_LIB})

# Compressed radar products.
find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
list(APPEND BROMA_DEPENDENCY_LIBS ZLIB::ZLIB BZip2::BZip2 ${CMAKE_DL_LIBS})

# netCDF satellite images and the data server's XML replies (parsed by
# libxml2, reduced by libxslt) are loaded when first read: nothing links
# these libraries. Their headers give the types, and each library's soname
# is the name the loader asks for (BROMA_LOADED_DEFINITIONS, and the
# headers' BROMA_LOADED_OPTIONS, for the sources that load them).
find_path(BROMA_NETCDF_INCLUDE netcdf.h REQUIRED)
find_library(BROMA_NETCDF_LIB netcdf REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(LibXslt REQUIRED)
include_directories(SYSTEM ${BROMA_NETCDF_INCLUDE})
set(BROMA_LOADED_OPTIONS "")
foreach(dir ${LIBXML2_INCLUDE_DIRS} ${LIBXSLT_INCLUDE_DIR})
  if(NOT dir IN_LIST CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    list(APPEND BROMA_LOADED_OPTIONS -isystem${dir})
  endif()
endforeach()
list(REMOVE_DUPLICATES BROMA_LOADED_OPTIONS)

function(broma_soname library out)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT dump MATCHES "SONAME[ \t]+([^ \t\r\n]+)")
    message(FATAL_ERROR "No soname found in ${library}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
broma_soname(${BROMA_NETCDF_LIB} BROMA_NETCDF_SONAME)
broma_soname(${LIBXML2_LIBRARY} BROMA_XML2_SONAME)
broma_soname(${LIBXSLT_LIBRARY} BROMA_XSLT_SONAME)
set(BROMA_LOADED_DEFINITIONS BROMA_NETCDF_SONAME="${BROMA_NETCDF_SONAME}"
    BROMA_XML2_SONAME="${BROMA_XML2_SONAME}" BROMA_XSLT_SONAME="${BROMA_XSLT_SONAME}")

# The tests' own fixtures write netCDF files with the library itself.
set(BROMA_FIXTURE_LIBS ${BROMA_NETCDF_LIB})
