# Compiler settings shared by our own targets (never by JUCE's sources).

add_library(mixwell_warnings INTERFACE)
# GCC is the compiler the tree is held to; clang (the fuzzing and its sanitizer builds) shows
# its own further warnings without failing on them.
target_compile_options(mixwell_warnings INTERFACE -Wall -Wextra $<$<CXX_COMPILER_ID:GNU>:-Werror>
  # GCC 12 misreads juce::ListenerList::call, which keeps the address of a local iterator in
  # the list only while it iterates, as a dangling pointer.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)

# Debug sections are compressed in objects, archives and programs: a tree with debug information
# takes half the disk. gdb and the sanitizers' symbolizers read them as they are.
add_compile_options(-gz)
add_link_options(-gz)

set(MIXWELL_SANITIZER_TEST_ENVIRONMENT "")
if(MIXWELL_SANITIZE STREQUAL "address")
  # A double converted to an integer it does not fit is undefined behaviour too, and what a
  # damaged file or a caller hands in often is such a double (a NaN, 1e300). GCC leaves that
  # check out of "undefined"; it is asked for by name where the compiler has it.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=float-cast-overflow")
  set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=float-cast-overflow")
  check_cxx_source_compiles("int main() { return 0; }" MIXWELL_HAS_FLOAT_CAST_OVERFLOW_CHECK)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  set(sanitizers address,undefined)
  if(MIXWELL_HAS_FLOAT_CAST_OVERFLOW_CHECK)
    string(APPEND sanitizers ",float-cast-overflow")
  endif()
  # The undefined-behaviour checks make GCC see uninitialised reads in code without them.
  add_compile_options(-fsanitize=${sanitizers} -fno-omit-frame-pointer
    $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  add_link_options(-fsanitize=${sanitizers})
  # What every test of this build runs with (cmake/MixwellTesting.cmake). Undefined behaviour
  # is only reported by default: halting makes it fail the test. The death test that crashes
  # the audio thread needs its SIGSEGV to reach GoogleTest, not AddressSanitizer. The leak
  # checker skips what only system libraries keep (cmake/lsan-suppressions.txt).
  set(MIXWELL_SANITIZER_TEST_ENVIRONMENT
    "ASAN_OPTIONS=handle_segv=0 detect_stack_use_after_return=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-suppressions.txt"
    "UBSAN_OPTIONS=halt_on_error=1 print_stacktrace=1 suppressions=${PROJECT_SOURCE_DIR}/cmake/ubsan-suppressions.txt")
elseif(MIXWELL_SANITIZE STREQUAL "thread")
  # ThreadSanitizer does not model standalone fences; GCC warns where they are used.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer $<$<CXX_COMPILER_ID:GNU>:-Wno-tsan>)
  add_link_options(-fsanitize=thread)
elseif(NOT MIXWELL_SANITIZE STREQUAL "")
  message(FATAL_ERROR "MIXWELL_SANITIZE must be empty, 'address' or 'thread'")
endif()

if(MIXWELL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MIXWELL_FUZZ needs clang (libFuzzer): configure with CC=clang CXX=clang++")
  endif()
  # Everything the harnesses reach is instrumented for coverage; only the harnesses link
  # libFuzzer's main (fuzz/CMakeLists.txt).
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

# Only the C interface is exported from the program; everything else stays hidden.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# Gives the named sources (relative to the calling folder) the source tree's path as
# MIXWELL_SOURCE_DIR, for code that finds files of the tree at run time (the shipped assets in a
# build, test fixtures). __FILE__ is no guide: ccache's base_dir makes it relative.
function(mixwell_give_source_dir)
  set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_DEFINITIONS MIXWELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# Adds every .cpp below DIR (its tests/ folders excepted) to TARGET.
function(mixwell_add_sources TARGET DIR)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  target_sources(${TARGET} PRIVATE ${sources})
endfunction()
