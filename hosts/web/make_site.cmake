# Puts the site together (cmake -P, run by the build's target "site"): into
# SITE, the page's files of PAGE but its service worker, the program
# (PROGRAM/flimmerk.js and .wasm), the logo LOGO, what the build made in MADE
# (constants.js, icons), the encoders from the npm packages in MODULES, the
# modules' comments taken out (STRIP: strip_comments.js) and listed in
# index.html to be fetched at once, and
# sw.js written from PAGE/sw.js with the list of all these files and a
# version made from their contents, so that a new site is a new worker.
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/vendor)
file(GLOB page LIST_DIRECTORIES false ${PAGE}/*)
list(FILTER page EXCLUDE REGEX "/sw\\.js$")
file(GLOB made LIST_DIRECTORIES false ${MADE}/*)
file(COPY ${page} ${made} ${PROGRAM}/flimmerk.js ${PROGRAM}/flimmerk.wasm ${LOGO} DESTINATION ${SITE})
# The page's modules without their comments.
list(FILTER page INCLUDE REGEX "\\.js$")
set(modules ${page})
list(TRANSFORM modules REPLACE "^.*/" "${SITE}/")
list(APPEND modules ${SITE}/constants.js)
execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${MODULES} node ${STRIP} ${modules}
                RESULT_VARIABLE stripped)
if(NOT stripped EQUAL 0)
  message(FATAL_ERROR "the comments could not be taken out of the page's modules")
endif()
foreach(pair "fflate/umd/index.js:fflate.js" "fflate/LICENSE:fflate.LICENSE" "upng-js/UPNG.js:UPNG.js"
             "upng-js/LICENSE:UPNG.LICENSE" "omggif/omggif.js:omggif.js")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  configure_file(${MODULES}/${from} ${SITE}/vendor/${to} COPYONLY)
endforeach()

# Every module fetched at once from the page, not when its importer has come.
set(preloads "")
foreach(m ${modules})
  get_filename_component(name ${m} NAME)
  if(NOT name STREQUAL "main.js")
    string(APPEND preloads "<link rel=\"modulepreload\" href=\"${name}\">\n")
  endif()
endforeach()
file(READ ${SITE}/index.html html)
string(REGEX REPLACE "<!-- MODULES: [^>]*-->\n" "${preloads}" html "${html}")
file(WRITE ${SITE}/index.html "${html}")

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
