# Warnings, floating point and sanitizers for every target of the project.

add_compile_options(-Wall -Wextra)
option(TESSARO_WERROR "Treat warnings as errors" OFF)
if(TESSARO_WERROR)
  add_compile_options(-Werror)
endif()

# The codec's output bytes depend on single-precision arithmetic done exactly as written:
# no contraction into fused multiply-adds, no fast-math reassociation.
add_compile_options(-ffp-contract=off -fno-fast-math)

# Optimised builds at -O2 (not -O3): the same speed for this code, much less compile time.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")

# TESSARO_SANITIZE: empty, "address" (AddressSanitizer + UndefinedBehaviorSanitizer) or "thread".
set(TESSARO_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
if(TESSARO_SANITIZE STREQUAL "address")
  # -O1 -g1: fast enough to run, quick to compile, line numbers in the reports.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -O1 -g1)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(TESSARO_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1 -g1)
  add_link_options(-fsanitize=thread)
elseif(NOT TESSARO_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TESSARO_SANITIZE must be empty, address or thread")
endif()
