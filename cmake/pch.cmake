# One precompiled header for the libraries and programs: the standard headers
# most of their files include, parsed once per build instead of once per
# unit. Called at the end of the top CMakeLists.txt, when every target is
# known. The tests have their own (tests/CMakeLists.txt), built at -O0.
#
# A compiler takes a precompiled header only where the flags it was made
# with still hold, so it is made in a target of its own with the flags every
# library has, and once more with the fuzzer's coverage flags for the
# libraries the fuzz targets run (fuzz/CMakeLists.txt). Each file still
# includes what it uses: -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without.

set(flim_pch_headers <algorithm> <array> <cerrno> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
                     <filesystem> <fstream> <functional> <iostream> <limits> <map> <memory> <optional> <set> <span>
                     <sstream> <stdexcept> <string> <string_view> <utility> <vector>)

function(flim_pch_target name)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${name}.cpp
       CONTENT "// The precompiled header ${name} is made for this empty file.\n")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/${name}.cpp)
  target_precompile_headers(${name} PRIVATE ${flim_pch_headers})
endfunction()

function(flim_share_pch)
  flim_pch_target(flimpch)
  if(FLIM_FUZZ)
    flim_pch_target(flimpch_fuzz)
    target_compile_options(flimpch_fuzz PRIVATE ${flim_fuzz_coverage})
  endif()
  flim_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(home ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${home})
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR folder MATCHES "^tests(/|$)")
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    if("-fsanitize=fuzzer-no-link" IN_LIST options)
      target_precompile_headers(${target} REUSE_FROM flimpch_fuzz)
    else()
      target_precompile_headers(${target} REUSE_FROM flimpch)
    endif()
  endforeach()
endfunction()
