add_library(td_options INTERFACE)
target_compile_options(td_options INTERFACE -Wall -Wextra)
# GCC 12 at -O2 and above reports std::string's own copies, inlined into
# ours, as out of bounds, overflowing, overreading or overlapping (a short
# string's buffer on a path where the string is long). The reports point
# into libstdc++, come and go with every inlining decision and are false.
# Only these four, only for GCC 12.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(td_options INTERFACE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
endif()
if(TD_WERROR)
  target_compile_options(td_options INTERFACE -Werror)
endif()

if(TD_SANITIZE)
  # float-cast-overflow is not part of GCC's "undefined"; a float too large
# for its integer once came in through the settings file.
set(_san -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow)
  target_compile_options(td_options INTERFACE ${_san})
  target_link_options(td_options INTERFACE ${_san})
endif()

# Linked by each program (not the libraries): the sanitizers' defaults of
# the project, compiled into the program itself.
add_library(td_program INTERFACE)
if(TD_SANITIZE)
  target_sources(td_program INTERFACE ${CMAKE_SOURCE_DIR}/app/SanitizerDefaults.cpp)
endif()

if(TD_TSAN)
  target_compile_options(td_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(td_options INTERFACE -fsanitize=thread)
endif()

if(TD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TD_FUZZ needs clang (libFuzzer): -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(_fuzz -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(td_options INTERFACE ${_fuzz})
  target_link_options(td_options INTERFACE -fsanitize=address,undefined)
endif()
