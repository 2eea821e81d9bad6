# The warnings every target of ours is built with.
function(mirkaz_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
  if(MIRKAZ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
option(MIRKAZ_WERROR "Treat warnings as errors" OFF)
