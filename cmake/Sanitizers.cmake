# Optional AddressSanitizer + UndefinedBehaviorSanitizer build of everything.
option(MIRKAZ_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(MIRKAZ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer, for the hint's thread. Qt itself is not instrumented, so only reports that
# reach the game's own code count. The build runs the atlas renderer, whose Qt thread pool it
# reports: build with TSAN_OPTIONS=report_bugs=0.
option(MIRKAZ_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
if(MIRKAZ_SANITIZE_THREAD)
  if(MIRKAZ_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer does not go with AddressSanitizer: choose one")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# Either brings its own allocator and reserves far more address space than any limit allows.
if(MIRKAZ_SANITIZE OR MIRKAZ_SANITIZE_THREAD)
  set(MIRKAZ_ANY_SANITIZER ON)
else()
  set(MIRKAZ_ANY_SANITIZER OFF)
endif()
