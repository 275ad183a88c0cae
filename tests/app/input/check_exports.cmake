# The shared library exports C names only: no mangled C++ name may be in
# its dynamic symbol table. Run as cmake -DLIBRARY=<path> -P <this file>.
execute_process(COMMAND nm -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[ \t]_Z[^\n]*" mangled "${symbols}")
if(mangled)
  message(FATAL_ERROR "C++ symbols exported:${mangled}")
endif()
string(REGEX MATCH " populateSndgData\n" host "${symbols}")
if(NOT host)
  message(FATAL_ERROR "the host entry points are not exported")
endif()
