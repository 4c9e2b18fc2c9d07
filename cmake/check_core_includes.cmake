# Checks the #include lines of one folder of the core against the folders it
# may use, and fails with a message naming each include that points
# elsewhere. Called by the build (core/CMakeLists.txt) with
#   CORE_DIR  the core's source folder
#   FOLDER    the folder to check
#   USES      the folders it may use, separated by commas
#   FOLDERS   every folder of the core, separated by commas
#   STAMP     the file written when the check passes
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" _uses "${USES}")
string(REPLACE "," ";" _folders "${FOLDERS}")
file(GLOB _files ${CORE_DIR}/${FOLDER}/*.h ${CORE_DIR}/${FOLDER}/*.cpp)
set(_problems)
foreach(_file IN LISTS _files)
  file(STRINGS ${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\"")
  foreach(_line IN LISTS _includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" _header "${_line}")
    if(NOT _header MATCHES "^([A-Za-z0-9_]+)/")
      continue()  # a header of the same folder
    endif()
    set(_used ${CMAKE_MATCH_1})
    if(_used STREQUAL FOLDER OR NOT _used IN_LIST _folders)
      continue()
    endif()
    if(NOT _used IN_LIST _uses)
      file(RELATIVE_PATH _name ${CORE_DIR} ${_file})
      list(APPEND _problems "  core/${_name} includes \"${_header}\"")
    endif()
  endforeach()
endforeach()
if(_problems)
  list(JOIN _problems "\n" _text)
  if(_uses)
    list(JOIN _uses ", " _allowed)
    set(_allowed "only ${_allowed}")
  else()
    set(_allowed "no other folder")
  endif()
  message(FATAL_ERROR "core/${FOLDER} may use ${_allowed}; these includes point elsewhere:\n${_text}")
endif()
file(WRITE ${STAMP} "")
