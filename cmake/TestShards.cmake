# velmarin_add_test_shards(<target> [NAME <entry prefix>] [FILTER <negative gtest filter>]
#   [SHARD_SIZE <tests>] [TIMEOUT <seconds>] [ALONE <Suite.Test>...] [ENVIRONMENT <VAR=value>...]
#   [ALONE_ONLY] [SHUFFLED <parts> [SHUFFLED_TIMEOUT <seconds>]])
#
# A sanitized test program takes one to three seconds to start, far more than
# most of its tests take, so CTest runs each program in shards rather than once
# a test. A shard is a run of whole test suites (the part of a test's name
# before the dot), run by one process with a --gtest_filter: at most
# SHARD_SIZE tests (a larger suite is a shard of its own) under a name of at
# most 120 characters, "<NAME>: <Suite> <Suite> ...", so that
# `ctest -R <Suite>` runs the shard that holds the suite. The ALONE tests, the
# long ones, each run in an entry of their own ("<NAME>: <Suite.Test>"), so
# that the shards stay short and CTest starts the long ones first.
#
# A test must leave the process as it found it (tests/support/ProcessStateCheck.h),
# or the tests after it in the same process see a different one; the shards
# always run their tests in the same order, which hides a test that depends on
# the one before. With SHUFFLED, every test but the ALONE ones runs once more,
# in entries "<NAME>: shuffled" ("<NAME>: shuffled <i> of <parts>" when split
# into parts by GoogleTest's sharding: at least <parts>, and as many more as
# keep each part to the tests of four shards), in an order drawn anew for each run
# (--gtest_shuffle), within SHUFFLED_TIMEOUT (by default TIMEOUT). The output
# begins with the seed ("Randomizing tests' orders with a seed of <seed>"):
# `GTEST_RANDOM_SEED=<seed> ctest -R '<entry>'` runs the same order again.
#
# The list of tests is read when CTest starts, as gtest_discover_tests'
# PRE_TEST mode does, and read anew whenever the program was built again (or
# the script that writes the entries changed).
# An ALONE test the program does not have ends the listing with an error: a
# renamed test would otherwise leave the list silently.
set(VELMARIN_TEST_SHARDS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestShardsList.cmake)

function(velmarin_add_test_shards target)
  cmake_parse_arguments(ARG "ALONE_ONLY" "NAME;FILTER;SHARD_SIZE;TIMEOUT;SHUFFLED;SHUFFLED_TIMEOUT" "ALONE;ENVIRONMENT"
    ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME ${target})
  endif()
  if(NOT ARG_SHARD_SIZE)
    set(ARG_SHARD_SIZE 25)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_shards)
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${base}.cmake\" OR\n"
    "     NOT \"${base}.cmake\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${base}.cmake\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
    "     NOT \"${base}.cmake\" IS_NEWER_THAN \"${VELMARIN_TEST_SHARDS_SCRIPT}\")\n"
    "    include(\"${VELMARIN_TEST_SHARDS_SCRIPT}\")\n"
    "    velmarin_write_test_shards(\n"
    "      PROGRAM [==[$<TARGET_FILE:${target}>]==]\n"
    "      NAME [==[${ARG_NAME}]==]\n"
    "      FILTER [==[${ARG_FILTER}]==]\n"
    "      SHARD_SIZE [==[${ARG_SHARD_SIZE}]==]\n"
    "      TIMEOUT [==[${ARG_TIMEOUT}]==]\n"
    "      ALONE [==[${ARG_ALONE}]==]\n"
    "      ENVIRONMENT [==[${ARG_ENVIRONMENT}]==]\n"
    "      ALONE_ONLY [==[${ARG_ALONE_ONLY}]==]\n"
    "      SHUFFLED [==[${ARG_SHUFFLED}]==]\n"
    "      SHUFFLED_TIMEOUT [==[${ARG_SHUFFLED_TIMEOUT}]==]\n"
    "      WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
    "      OUTPUT [==[${base}.cmake]==])\n"
    "  endif()\n"
    "  include(\"${base}.cmake\")\n"
    "else()\n"
    "  add_test(${ARG_NAME}_NOT_BUILT ${ARG_NAME}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT ${base}_include.cmake CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()
