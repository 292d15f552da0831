# The layer rules of cmake/layers.cmake, tried on a small tree of their own:
# base/ and twin/ share the lowest line, left/ and right/ are a layer each of
# two stacks, top/ stands above both. Each case adds links (or a folder) to
# that tree, configures it in a fresh folder under WORK and expects either a
# configured tree or a failure that says why.
#
#   cmake -DCASE=<name> -DWORK=<folder> -DLAYERS_CMAKE=<cmake/layers.cmake>
#         -DGENERATOR=<generator> -DCOMPILER=<c++> -P layers_test.cmake

set(table [["base twin" "left: left" "right: right" "top"]])
set(folders base twin left right top)

# case                          links "from>to", ...         extra folder   what configuring says ("" : it succeeds)
set(cases
  "links_down_configure           left>base,right>twin,top>left,top>right              -  "
  "link_up_fails                  base>left                                          -  base (base/) links left (left/), which is not in a lower layer"
  "link_sideways_fails            base>twin                                          -  base (base/) links twin (twin/), which is not in a lower layer"
  "link_across_the_stacks_fails   right>left                                         -  right (right/, the right stack) links left (left/, the left stack): the stacks never link each other"
  "folder_in_no_layer_fails       top>base                                           stray  stray/ is in no layer"
  "sources_in_two_layers_fail     -                                                  both  both has sources in two layers, base/ and top/")

set(found OFF)
foreach(line ${cases})
  string(REGEX MATCH "^([a-z_]+) +([^ ]+) +([^ ]+) *(.*)$" parts "${line}")
  if(CMAKE_MATCH_1 STREQUAL CASE)
    set(found ON)
    set(links ${CMAKE_MATCH_2})
    set(extra ${CMAKE_MATCH_3})
    set(expected "${CMAKE_MATCH_4}")
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "no case ${CASE}")
endif()

set(dir ${WORK}/${CASE})
file(REMOVE_RECURSE ${dir})
set(project "cmake_minimum_required(VERSION 3.22)\nproject(layers LANGUAGES CXX)\n")
foreach(folder ${folders})
  file(WRITE ${dir}/source/${folder}/${folder}.cpp "int ${folder}() { return 0; }\n")
  string(APPEND project "add_library(${folder} STATIC ${folder}/${folder}.cpp)\n")
endforeach()
if(extra STREQUAL "stray")
  file(WRITE ${dir}/source/stray/stray.cpp "int stray() { return 0; }\n")
  string(APPEND project "add_library(stray STATIC stray/stray.cpp)\n")
elseif(extra STREQUAL "both")
  string(APPEND project "add_library(both STATIC base/base.cpp top/top.cpp)\n")
endif()
if(NOT links STREQUAL "-")
  string(REPLACE "," ";" links ${links})
  foreach(link ${links})
    string(REPLACE ">" ";" ends ${link})
    list(GET ends 0 from)
    list(GET ends 1 to)
    string(APPEND project "target_link_libraries(${from} PUBLIC ${to})\n")
  endforeach()
endif()
string(APPEND project "include(${LAYERS_CMAKE})\nflim_enforce_layers(${table})\n")
file(WRITE ${dir}/source/CMakeLists.txt "${project}")

execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir}/source -B ${dir}/build -G ${GENERATOR}
                        -DCMAKE_CXX_COMPILER=${COMPILER}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
# CMake breaks long messages into lines of its own.
string(REGEX REPLACE "[ \n]+" " " said "${out} ${err}")
if(expected STREQUAL "")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CASE}: configuring failed where it should not:\n${err}")
  endif()
else()
  if(status EQUAL 0)
    message(FATAL_ERROR "${CASE}: configured although it should fail with \"${expected}\"")
  endif()
  string(FIND "${said}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${CASE}: failed without saying \"${expected}\":\n${err}")
  endif()
endif()
file(REMOVE_RECURSE ${dir})
