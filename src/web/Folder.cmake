# Puts the static folder together and zips it: the page's files, the module, the pictures, the
# icons and the licences. The service worker's cache is named by the version and a digest of
# everything else, so that a changed folder replaces what a browser keeps of the old one.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
get_filename_component(module_dir ${MODULE} DIRECTORY)
file(COPY ${SOURCE}/main.js ${SOURCE}/hint-worker.js ${SOURCE}/style.css
          ${module_dir}/mirkaz.js ${module_dir}/mirkaz.wasm
          ${GEN}/atlas@1x.png ${GEN}/atlas@2x.png ${ROOT}/art/mirkaz.svg
          ${ROOT}/LICENSE ${ROOT}/CARDS.md
     DESTINATION ${FOLDER})
file(COPY_FILE ${GEN}/mirkaz-256.png ${FOLDER}/icon-256.png)
file(COPY_FILE ${GEN}/mirkaz-128.png ${FOLDER}/icon-128.png)
execute_process(COMMAND ${NODE} ${MAKE_STATIC} ${SOURCE}/index.html ${FOLDER}/index.html
                        ${SOURCE}/manifest.webmanifest ${FOLDER}/manifest.webmanifest
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_static failed")
endif()

# Every file the page may need, the service worker's own aside, for it to keep.
file(GLOB shipped RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT shipped)
set(digest_input "")
set(files_js "")
foreach(f IN LISTS shipped)
  file(SHA256 ${FOLDER}/${f} sum)
  string(APPEND digest_input "${f} ${sum}\n")
  string(APPEND files_js "  './${f}',\n")
endforeach()
string(SHA256 digest "${digest_input}")
string(SUBSTRING ${digest} 0 16 digest)
file(READ ${SOURCE}/sw.js sw)
string(REPLACE "'@CACHE@'" "'mirkaz-${VERSION}-${digest}'" sw "${sw}")
string(REPLACE "  './@FILES@',\n" "${files_js}" sw "${sw}")
file(WRITE ${FOLDER}/sw.js "${sw}")

get_filename_component(parent ${FOLDER} DIRECTORY)
get_filename_component(name ${FOLDER} NAME)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${name}
                WORKING_DIRECTORY ${parent} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zipping the folder failed")
endif()
