# The top-level folders of src/ from the bottom floor up: a folder includes
# headers of its own and of the floors below it. The exceptions, each a
# package and the folder above it that it reaches, are listed in
# floor_exceptions.txt; the list may only shrink: an exception no include
# needs any more fails too. Run as
#   cmake -DSOURCE=<src dir> -DEXCEPTIONS=<list file> -P check_floors.cmake
cmake_minimum_required(VERSION 3.16)
set(floors common zavlib textlib prmcnvlib driver device plot czavlib gridlib snlib sflib
    programs diaglib roqlib app)

set(broken "")

# Every folder has a floor.
file(GLOB tops LIST_DIRECTORIES true RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(t ${tops})
  if(IS_DIRECTORY ${SOURCE}/${t} AND NOT t IN_LIST floors)
    list(APPEND broken "src/${t}: a folder without a floor (add it to the floors)")
  endif()
endforeach()

# The exceptions: "package folder" per line, "#" starts a comment.
set(allowed "")
file(STRINGS ${EXCEPTIONS} lines)
foreach(l ${lines})
  string(REGEX REPLACE "#.*" "" l "${l}")
  string(STRIP "${l}" l)
  if(l)
    string(REGEX REPLACE "[ \t]+" " " l "${l}")
    list(APPEND allowed "${l}")
  endif()
endforeach()
set(used "")

list(LENGTH floors n)
math(EXPR last "${n} - 1")
foreach(i RANGE ${last})
  list(GET floors ${i} floor)
  file(GLOB_RECURSE files ${SOURCE}/${floor}/*.h ${SOURCE}/${floor}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    if(NOT includes)
      continue()
    endif()
    file(RELATIVE_PATH rel ${SOURCE} ${f})
    # The package: the folder and the first folder under it.
    string(REGEX MATCH "^[^/]+/[^/]+/" package "${rel}")
    if(package)
      string(REGEX REPLACE "/$" "" package "${package}")
    else()
      set(package ${floor})
    endif()
    foreach(l ${includes})
      string(REGEX MATCH "\"([a-z_]+)/" target "${l}")
      set(target ${CMAKE_MATCH_1})
      list(FIND floors ${target} j)
      if(j GREATER i)
        if("${package} ${target}" IN_LIST allowed)
          list(APPEND used "${package} ${target}")
        else()
          string(STRIP "${l}" l)
          list(APPEND broken "${rel}: ${l} (${target} is above ${floor})")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(a ${allowed})
  if(NOT a IN_LIST used)
    list(APPEND broken "floor_exceptions.txt: \"${a}\" is needed by no include: remove it")
  endif()
endforeach()

if(broken)
  list(JOIN broken "\n  " text)
  message(FATAL_ERROR "Includes of a floor above:\n  ${text}")
endif()
