# CLI11 and nlohmann-json are used as headers only. For a cross build the
# two header folders are copied from RELICSMITH_HEADER_ROOT (e.g. /usr/include)
# into a folder of the build, so that only they, and not the whole host
# include folder with its system headers, reach the cross compiler.
set(RELICSMITH_HEADER_ROOT "" CACHE PATH
    "Folder holding CLI/ and nlohmann/ to copy into the build (cross builds); empty: find the installed packages")

if(RELICSMITH_HEADER_ROOT)
  set(_headers ${CMAKE_BINARY_DIR}/third_party/include)
  foreach(_folder CLI nlohmann)
    if(NOT EXISTS ${RELICSMITH_HEADER_ROOT}/${_folder})
      message(FATAL_ERROR "${RELICSMITH_HEADER_ROOT}/${_folder} is missing (install libcli11-dev and nlohmann-json3-dev)")
    endif()
    file(COPY ${RELICSMITH_HEADER_ROOT}/${_folder} DESTINATION ${_headers})
  endforeach()
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 INTERFACE ${_headers})
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${_headers})
else()
  find_package(CLI11 CONFIG REQUIRED)
  find_package(nlohmann_json 3 REQUIRED)
endif()
