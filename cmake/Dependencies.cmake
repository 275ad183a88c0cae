# Libraries the shared library links against (Debian packages of
# tools/debian-packages.txt).
find_package(X11 REQUIRED)
find_library(BROMA_XM_LIB Xm REQUIRED)
set(BROMA_DEPENDENCY_LIBS ${BROMA_XM_LIB} ${X11_Xt_LIB} ${X11_X11_LIB})
# The data server's XML replies: parsed by libxml2, reduced by libxslt.
find_package(LibXml2 REQUIRED)
find_package(LibXslt REQUIRED)
list(APPEND BROMA_DEPENDENCY_LIBS LibXslt::LibXslt LibXml2::LibXml2)
