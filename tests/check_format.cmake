# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when any C++ source differs from what clang-format makes of it. The version is pinned:
# another clang-format lays some constructs out differently, and the check would then fail (or
# pass) on the tool rather than on the sources.
#
#   cmake -DCLANG_FORMAT=<program> -DCLANG_FORMAT_NAME=<name> -DCLANG_FORMAT_VERSION=<major>
#         -DSOURCE_DIR=<tree> -P check_format.cmake
#   ... -DPLANTED_FILE=<file>   checks that one file instead of the tree (the test of the test)

if(NOT CLANG_FORMAT OR NOT EXISTS "${CLANG_FORMAT}")
  message(FATAL_ERROR "${CLANG_FORMAT_NAME} was not found:\n"
                      "  install the Debian package ${CLANG_FORMAT_NAME} (scripts/packages.txt)\n"
                      "  and configure again")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE version RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT version MATCHES "clang-format version ${CLANG_FORMAT_VERSION}\\.")
  string(STRIP "${version}" version)
  message(FATAL_ERROR "clang-format ${CLANG_FORMAT_VERSION} is needed, found:\n  ${version}\n"
                      "  (${CLANG_FORMAT})")
endif()

if(DEFINED PLANTED_FILE)
  set(sources ${PLANTED_FILE})
else()
  file(GLOB_RECURSE sources
    ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.hpp
    ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.hpp
    ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.hpp
    ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.hpp
    ${SOURCE_DIR}/fuzz/*.cpp ${SOURCE_DIR}/fuzz/*.hpp)
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror --style=file:${SOURCE_DIR}/.clang-format
                        ${sources}
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Sources differ from .clang-format (run ${CLANG_FORMAT_NAME} -i):\n${errors}")
endif()
