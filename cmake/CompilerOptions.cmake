# Warnings and floating-point rules shared by every target of the tree.
# Pixel and VM arithmetic must be bit-exact, so contraction into FMA and
# -ffast-math are never allowed.

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

option(VELMARIN_PCH "Precompile the GoogleTest header once for every test program" ON)

# A bound on each compile, in seconds of processor time (none when empty): a
# compile that uses more fails rather than holding the build for ever. CI's
# fuzz stage (scripts/fuzz.sh --check) sets it, so that a source that stops
# compiling, as one did under clang's sanitizers, fails the stage within CI's
# time. The bound is on processor time because the stage builds at a low
# priority beside the suite: on a loaded machine a compile may wait for the
# processor far longer than it computes (cmake/CompileTimeLimit.sh).
set(VELMARIN_COMPILE_TIME_LIMIT "" CACHE STRING
  "Seconds of processor time after which a compile is stopped and fails (empty: none)")
# The commands each compile is run through, the bound's (followed by the
# bound) then the cache's, each empty when not used: the compile launcher is
# made of them, and the test compile_time_limit runs its compiles through the
# same (tests/CMakeLists.txt).
set(VELMARIN_COMPILE_TIME_LIMIT_LAUNCHER sh ${CMAKE_CURRENT_LIST_DIR}/CompileTimeLimit.sh)
set(VELMARIN_COMPILER_CACHE_LAUNCHER)
# A compile that reads a precompiled header reaches the cache only when ccache
# is told to overlook the macros and time stamps inside it; the settings are
# added to the user's own. ccache takes settings on its command line only from
# version 4.8 on, so they are passed through the environment.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  execute_process(COMMAND ${CCACHE_PROGRAM} --get-config sloppiness
    OUTPUT_VARIABLE velmarin_sloppiness OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REPLACE " " "" velmarin_sloppiness "${velmarin_sloppiness}")
  if(velmarin_sloppiness)
    string(APPEND velmarin_sloppiness ",")
  endif()
  string(APPEND velmarin_sloppiness "pch_defines,time_macros")
  set(VELMARIN_COMPILER_CACHE_LAUNCHER
    ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=${velmarin_sloppiness} ${CCACHE_PROGRAM})
endif()
set(velmarin_launcher)
if(VELMARIN_COMPILE_TIME_LIMIT)
  set(velmarin_launcher ${VELMARIN_COMPILE_TIME_LIMIT_LAUNCHER} ${VELMARIN_COMPILE_TIME_LIMIT})
endif()
list(APPEND velmarin_launcher ${VELMARIN_COMPILER_CACHE_LAUNCHER})
if(velmarin_launcher)
  set(CMAKE_C_COMPILER_LAUNCHER ${velmarin_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${velmarin_launcher})
endif()

# The programs are large (the sanitizer builds carry hundreds of megabytes of
# debug information each) and there are many of them: lld links them several
# times faster than the default linker, so it is used wherever the compiler can
# drive it. The static libraries are thin archives, which name their objects
# rather than copy them.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VELMARIN_HAVE_LLD)
if(VELMARIN_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
if(CMAKE_AR MATCHES "(^|/)(gcc-)?ar$")
  foreach(lang C CXX)
    set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
  endforeach()
endif()

# Test code: the test programs, their support and the fuzz harnesses' replay
# program, which some options treat apart from the engine's own code. Set on a
# folder, it holds for the targets made in it and below it.
define_property(DIRECTORY PROPERTY VELMARIN_TEST_CODE INHERITED
  BRIEF_DOCS "The targets made in this folder are test code")
define_property(TARGET PROPERTY VELMARIN_TEST_CODE INHERITED
  BRIEF_DOCS "The target is test code")

add_library(velmarin_options INTERFACE)
target_compile_options(velmarin_options INTERFACE
  -Wall -Wextra -ffp-contract=off -fno-fast-math
  $<$<CXX_COMPILER_ID:GNU>:-fno-strict-aliasing>)
target_include_directories(velmarin_options INTERFACE ${PROJECT_SOURCE_DIR})
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  target_compile_options(velmarin_options INTERFACE -msse2)
endif()

# The fuzz build instruments every library for libFuzzer's coverage and checks
# it with AddressSanitizer and UndefinedBehaviorSanitizer, so the fuzzers see
# inside the readers they drive; only the harness programs link libFuzzer itself
# (fuzz/CMakeLists.txt).
if(VELMARIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELMARIN_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  target_compile_options(velmarin_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(velmarin_options INTERFACE -fsanitize=address,undefined)
endif()

if(VELMARIN_SANITIZE)
  set(VELMARIN_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
  # The checks the test sources and fuzz harnesses leave out of their own code
  # (tests/CMakeLists.txt says why); the libraries keep them all. A target
  # whose property VELMARIN_TEST_CODE is on (or whose folder's is) gets the
  # cuts; they come after the sanitizers' own options, as the compiler takes
  # the last word on each check.
  set(VELMARIN_TEST_SOURCE_SANITIZE_CUTS -fno-sanitize=undefined
      -fsanitize=signed-integer-overflow,shift,integer-divide-by-zero,float-cast-overflow
      -fno-sanitize-address-use-after-scope)
  target_compile_options(velmarin_options INTERFACE ${VELMARIN_SANITIZE_FLAGS}
    "$<$<BOOL:$<TARGET_PROPERTY:VELMARIN_TEST_CODE>>:${VELMARIN_TEST_SOURCE_SANITIZE_CUTS}>")
  target_link_options(velmarin_options INTERFACE ${VELMARIN_SANITIZE_FLAGS})
  # A sanitized program's data is mostly addresses (the sanitizers add a
  # record of every global): as a position-independent program the loader
  # relocates them all each time it starts, which the suite does hundreds of
  # times. The programs get fixed addresses instead.
  target_link_options(velmarin_options INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

if(VELMARIN_TSAN)
  if(VELMARIN_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
  endif()
  set(VELMARIN_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(velmarin_options INTERFACE ${VELMARIN_TSAN_FLAGS})
  target_link_options(velmarin_options INTERFACE ${VELMARIN_TSAN_FLAGS})
  # The libraries whose code never runs on the painting threads are compiled
  # at -O0, which compiles faster: every access is instrumented at any level,
  # so no race goes unseen, and the runs spend their time painting. The option
  # comes after the build type's on the command line and wins. The platform
  # library, under every frame's input and timing, stays at -O1.
  set(VELMARIN_TSAN_UNOPTIMISED "scenario;media;media_ffmpeg;engine;commands;events;save;game;velmarin_sys"
    CACHE STRING "Targets compiled at -O0 in a ThreadSanitizer build")
  function(velmarin_tsan_unoptimised)
    foreach(target IN LISTS VELMARIN_TSAN_UNOPTIMISED)
      if(TARGET ${target})
        target_compile_options(${target} PRIVATE -O0)
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL velmarin_tsan_unoptimised)
endif()

# Most of a library source's compile goes into reading the same headers as its
# neighbours: the libraries' sources can be compiled in batches (one compile of
# several sources included one after another). That pays most where every
# compile is slow and starts cold, as in the sanitized build; a plain build is
# where sources are edited and rebuilt one at a time, so there each source is
# compiled alone unless asked otherwise. A source shares its batch's unnamed
# namespace, `static` names, macros and using-directives with the sources
# after it: one whose helpers share names with a neighbour's, that defines
# macros or that opens a namespace with `using namespace` is compiled alone
# (ALONE below). Sources with options of their own (COMPILE_OPTIONS) are
# always compiled alone.
if(VELMARIN_SANITIZE)
  set(velmarin_unity_default ON)
else()
  set(velmarin_unity_default OFF)
endif()
option(VELMARIN_UNITY_LIBRARIES "Compile the libraries' sources in batches" ${velmarin_unity_default})
set(VELMARIN_UNITY_LIBRARIES_BATCH 8 CACHE STRING "Library sources compiled together in one batch")

# velmarin_library(NAME <target> [DEPS ...] [LIBS ...] [EXCLUDE <files>] [ALONE <files>])
# A subsystem library built from every source file below its folder, but the
# EXCLUDE ones (relative to the folder), which a module builds. The ALONE ones
# (relative to the folder) never share a batch.
function(velmarin_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS;EXCLUDE;ALONE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(file IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC velmarin_options ${ARG_DEPS} ${ARG_LIBS})
  if(VELMARIN_UNITY_LIBRARIES)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${VELMARIN_UNITY_LIBRARIES_BATCH})
    # g++ takes a source included by a batch for a header, and warns of every
    # class whose member's type lives in the source's unnamed namespace.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    foreach(file IN LISTS ARG_ALONE)
      if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${file})
        message(FATAL_ERROR "velmarin_library(${name}): no source ${file} to compile alone")
      endif()
      set_source_files_properties(${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
endfunction()

# The game program's folder, where it looks for its modules in the build tree.
set(VELMARIN_MODULE_FOLDER ${PROJECT_BINARY_DIR}/programs/velmarin_sys)

# velmarin_module(<target> FILE <file name> SOURCES <files> DEPS <libraries> LIBS <libraries>)
# Code that pulls in large libraries (LIBS), kept out of the game program's
# start-up. One compile serves twice: the object library <target>, which test
# programs and tools link in directly (with DEPS and LIBS), and the module
# <file name>.so in the game program's folder, opened on first use
# (platform/core/LoadableModule.h) and installed into the module folder
# (cmake/InstallLayout.cmake). The module links LIBS only: the engine's own
# functions come from the program, which exports them.
function(velmarin_module name)
  cmake_parse_arguments(ARG "" "FILE" "SOURCES;DEPS;LIBS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(${name} PUBLIC velmarin_options ${ARG_DEPS} ${ARG_LIBS})
  add_library(${name}_module MODULE $<TARGET_OBJECTS:${name}>)
  target_link_libraries(${name}_module PRIVATE velmarin_options ${ARG_LIBS})
  set_target_properties(${name}_module PROPERTIES PREFIX "" OUTPUT_NAME ${ARG_FILE} SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${VELMARIN_MODULE_FOLDER})
  install(TARGETS ${name}_module LIBRARY DESTINATION ${VELMARIN_INSTALL_MODULE_DIR})
endfunction()
