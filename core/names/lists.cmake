# The name and skill lists are compiled into the library: each list file
# becomes a generated source holding its bytes.
set(_lists
  kQualityList      names/quality.txt
  kLowQualityList   names/low_quality.txt
  kUniqueList       names/unique.txt
  kMagicPrefixList  names/magic_prefix.txt
  kMagicSuffixList  names/magic_suffix.txt
  kRarePrefixList   names/rare_prefix.txt
  kRareSuffixList   names/rare_suffix.txt
  kSkillsList       skills/skills.txt
  kSkillTabsList    skills/skill_tabs.txt
  kTimesOfDayList   skills/times_of_day.txt
)
set(_resources ${PROJECT_SOURCE_DIR}/resources)
set(_generated)
while(_lists)
  list(POP_FRONT _lists _symbol _file)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/names/generated/${_symbol}.cpp)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${_resources}/${_file} -DOUTPUT=${_out} -DSYMBOL=${_symbol}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/names/embed_list.cmake
    DEPENDS ${_resources}/${_file} ${CMAKE_CURRENT_SOURCE_DIR}/names/embed_list.cmake
    COMMENT "Building the list ${_file} into the core"
    VERBATIM)
  list(APPEND _generated ${_out})
endwhile()

target_sources(relicsmith_names PRIVATE
  names/name_lists.cpp
  names/name_lookup.cpp
  names/quality_rules.cpp
  names/skill_list_files.cpp
  ${_generated}
)
