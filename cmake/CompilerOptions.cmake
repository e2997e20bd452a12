# Warnings, floating point and sanitizers for every target of the project.

add_compile_options(-Wall -Wextra)
option(TESSARO_WERROR "Treat warnings as errors" OFF)
if(TESSARO_WERROR)
  add_compile_options(-Werror)
endif()

# The codec's output bytes depend on single-precision arithmetic done exactly as written:
# no contraction into fused multiply-adds, no fast-math reassociation.
add_compile_options(-ffp-contract=off -fno-fast-math)

# TESSARO_SANITIZE: empty, "address" (AddressSanitizer + UndefinedBehaviorSanitizer) or "thread".
set(TESSARO_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
if(TESSARO_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(TESSARO_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT TESSARO_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TESSARO_SANITIZE must be empty, address or thread")
endif()
