# The warnings every target of ours is built with. They are errors only where MIRKAZ_WERROR is on
# (CI): a newer compiler or Qt that adds a warning inside one of its macros must not stop a
# player's build.
function(mirkaz_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
  if(MIRKAZ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
option(MIRKAZ_WERROR "Treat warnings as errors (CI)" OFF)
