# One precompiled header for the libraries and programs: the standard headers
# most of their files include, parsed once per build instead of once per
# unit. Called at the end of the top CMakeLists.txt, when every target is
# known. The tests have their own (tests/CMakeLists.txt), built at -O0.
#
# A compiler takes a precompiled header only where the flags it was made
# with still hold, so it is made in a target of its own with the flags every
# library has. GCC's alone: the cache finds GCC's compiles again in another
# clone of the sources (through -fpch-preprocess), but clang's header holds
# the folder it was made in, and with it every unit of a clone elsewhere
# would be compiled anew. Each file still includes what it uses:
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without.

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
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  flim_pch_target(flimpch)
  flim_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(home ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${home})
    if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" AND NOT folder MATCHES "^tests(/|$)")
      target_precompile_headers(${target} REUSE_FROM flimpch)
    endif()
  endforeach()
endfunction()
