# Puts the static folder together and zips it: the page's files, the module, the pictures, the
# icons and the licences are staged under their plain names, the texts the page shows before its
# script runs filled in, then folder.mjs names, minifies and compresses them into the folder.
file(REMOVE_RECURSE ${STAGING})
file(MAKE_DIRECTORY ${STAGING})
get_filename_component(module_dir ${MODULE} DIRECTORY)
file(COPY ${SOURCE}/main.js ${SOURCE}/hint-worker.js ${SOURCE}/style.css ${SOURCE}/sw.js
          ${module_dir}/mirkaz.js ${module_dir}/mirkaz.wasm
          ${GEN}/atlas@1x.webp ${GEN}/atlas@2x.webp ${ROOT}/art/mirkaz.svg
          ${ROOT}/LICENSE ${ROOT}/CARDS.md
     DESTINATION ${STAGING})
file(COPY_FILE ${GEN}/mirkaz-256.png ${STAGING}/icon-256.png)
file(COPY_FILE ${GEN}/mirkaz-128.png ${STAGING}/icon-128.png)
execute_process(COMMAND ${NODE} ${MAKE_STATIC} ${SOURCE}/index.html ${STAGING}/index.html
                        ${SOURCE}/manifest.webmanifest ${STAGING}/manifest.webmanifest
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_static failed")
endif()
execute_process(COMMAND ${NODE} ${SOURCE}/folder.mjs ${STAGING} ${FOLDER} ${VERSION} ${ESBUILD}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "folder.mjs failed")
endif()

get_filename_component(parent ${FOLDER} DIRECTORY)
get_filename_component(name ${FOLDER} NAME)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${name}
                WORKING_DIRECTORY ${parent} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zipping the folder failed")
endif()
