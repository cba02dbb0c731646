# SPDX-License-Identifier: GPL-3.0-or-later
# Sanitizer and fuzzing builds.
#   VELMORA_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer on every target (the
#     "asan" preset); any report ends the process, so a test that triggers one fails.
#   VELMORA_FUZZ: the same, plus libFuzzer's coverage instrumentation on every library, and
#     the fuzz targets of tests/fuzz (clang only; the "fuzz" preset).
if(NOT (VELMORA_SANITIZE OR VELMORA_FUZZ))
  return()
endif()

set(velmora_sanitizers address,undefined)
# GCC leaves the double-to-integer range check out of "undefined"; clang has it there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  string(APPEND velmora_sanitizers ",float-cast-overflow")
endif()
add_compile_options(-fsanitize=${velmora_sanitizers} -fno-sanitize-recover=all
  -fno-omit-frame-pointer)
add_link_options(-fsanitize=${velmora_sanitizers})

if(VELMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELMORA_FUZZ needs clang (libFuzzer): configure with "
      "-DCMAKE_CXX_COMPILER=clang++ or use the \"fuzz\" preset")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
