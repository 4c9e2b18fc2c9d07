# Benchmarks of the windows. Each app_bench_*.cpp is a Google Benchmark
# program over the Qt layer; app_startup_bench is a whole-process harness that
# starts itself again for every measured run.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

file(GLOB APP_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/app_bench_*.cpp)
foreach(_src IN LISTS APP_BENCH_SOURCES)
  get_filename_component(_name ${_src} NAME_WE)
  add_executable(${_name} ${_src})
  set_target_properties(${_name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${_name} PRIVATE relicsmith_app_lib Qt6::Widgets benchmark::benchmark relicsmith_warnings)
  target_compile_definitions(${_name} PRIVATE RELICSMITH_DEFAULT_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
endforeach()

add_executable(app_startup_bench ${CMAKE_CURRENT_SOURCE_DIR}/app_startup_bench.cpp)
target_link_libraries(app_startup_bench PRIVATE relicsmith_app_lib Qt6::Widgets relicsmith_warnings)
target_compile_definitions(app_startup_bench PRIVATE RELICSMITH_DEFAULT_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
