# Puts the site together (cmake -P, run by the build's target "site"): into
# SITE, the page's files of PAGE but its service worker, its modules with
# the constants the build made in MADE as one main.js (BUNDLE:
# bundle_page.js), the program (PROGRAM/flimmerk.js and .wasm), the logo
# LOGO, the icons made in MADE, the encoders from the npm packages in
# MODULES, and sw.js written from PAGE/sw.js with the list of all these
# files and a version made from their contents, so that a new site is a new
# worker.
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/vendor)
file(GLOB page LIST_DIRECTORIES false ${PAGE}/*)
list(FILTER page EXCLUDE REGEX "/sw\\.js$")
set(modules ${page})
list(FILTER page EXCLUDE REGEX "\\.js$")
list(FILTER modules INCLUDE REGEX "\\.js$")
file(GLOB made LIST_DIRECTORIES false ${MADE}/*.png)
file(COPY ${page} ${made} ${PROGRAM}/flimmerk.js ${PROGRAM}/flimmerk.wasm ${LOGO} DESTINATION ${SITE})
# The page's modules with the constants beside them, made one main.js.
set(stage ${MADE}/modules)
file(REMOVE_RECURSE ${stage})
file(COPY ${modules} ${MADE}/constants.js DESTINATION ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${MODULES} node ${BUNDLE} ${stage}/main.js ${SITE}/main.js
                RESULT_VARIABLE bundled)
if(NOT bundled EQUAL 0)
  message(FATAL_ERROR "the page's modules could not be made one file")
endif()
foreach(pair "fflate/umd/index.js:fflate.js" "fflate/LICENSE:fflate.LICENSE" "upng-js/UPNG.js:UPNG.js"
             "upng-js/LICENSE:UPNG.LICENSE" "omggif/omggif.js:omggif.js")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  configure_file(${MODULES}/${from} ${SITE}/vendor/${to} COPYONLY)
endforeach()

# The files as they are now, named relative to the site, in byte order.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(SORT files)
set(hashes "")
set(list "\"./\"")
foreach(f ${files})
  # Copies keep their sources' times; the site is as new as its making.
  file(TOUCH ${SITE}/${f})
  file(SHA256 ${SITE}/${f} hash)
  string(APPEND hashes "${hash}  ${f}\n")
  string(APPEND list ",\"${f}\"")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 version)
file(READ ${PAGE}/sw.js worker)
string(REPLACE "@VERSION@" "${version}" worker "${worker}")
string(REPLACE "@FILES@" "[${list}]" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
