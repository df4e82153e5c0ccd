# SPDX-License-Identifier: GPL-3.0-or-later
# The documents name only tests that exist. A reader who looks up a test named in README.md,
# CONTRIBUTING.md, docs/*.md or the manual page must find it in the suite, so every name they
# write is compared with the suite's own names: the gtest binaries' --gtest_list_tests and the
# ctest names of this build (ctest -N), with the literal add_test names of the CMake files for
# tests that only another configuration adds (the package tests).
#
# What counts as a test's name in the documents, and how it is looked up:
#   Suite.Test, Prefix/Suite.Test/Row  a gtest name; `*` matches anything, as in a filter. The
#                                      instantiation prefix and the row may be left out, and a
#                                      row of a table test may be named Prefix.Row
#                                      (HostBoundary.ParentOfTheWorkingDirectory)
#   …Test, …/Row                       the same suite (or test) as the name before it, in the
#                                      same document: the part after its last `.` (or `/`)
#                                      replaced
#   `Suite` rows `A`, `B`              rows A and B of a table test of that suite
#   `SomethingTest`, `Prefix*`         a suite, when it ends in Test(s) or holds a `*`
#   ctest `a`, `b`; the `a` test       ctest names
#   ctest ... -R REGEX                 a regular expression that matches some ctest name
#   --gtest_filter='A*:B'              each positive pattern matches some gtest name
#   build/tests/NAME                   one of the gtest binaries
#   tests/PATH                         a file or folder of the tree (a glob)
#
#   cmake -DSOURCE_DIR=<tree> -DBINARY_DIR=<build> -DCTEST=<ctest> -DGTEST_BINARIES=<a|b|...>
#         -P check_test_names.cmake
#   ... -DPLANTED_FILE=<file>   checks one more document (the test of the test)
#   ... -DSHOW_NAMES=ON         lists every name it looks up

cmake_minimum_required(VERSION 3.25)

foreach(variable SOURCE_DIR BINARY_DIR CTEST GTEST_BINARIES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_test_names.cmake needs -D${variable}=...")
  endif()
endforeach()

# Characters no name holds, which CMake's lists would take for separators or brackets.
function(without_list_characters out text)
  string(REPLACE ";" " " text "${text}")
  string(REPLACE "[" " " text "${text}")
  string(REPLACE "]" " " text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The glob of a name as an anchored regular expression: `*` anything, `?` one character.
function(glob_regex out glob)
  string(REGEX REPLACE "([.+^$()|\\\\])" "\\\\\\1" regex "${glob}")
  string(REPLACE "*" ".*" regex "${regex}")
  string(REPLACE "?" "." regex "${regex}")
  set(${out} "^${regex}$" PARENT_SCOPE)
endfunction()

# --- The suite's names -------------------------------------------------------------------------

set(gtest_names "")
set(binary_names "")
string(REPLACE "|" ";" binaries "${GTEST_BINARIES}")
list(REMOVE_ITEM binaries "")
foreach(binary IN LISTS binaries)
  execute_process(COMMAND "${binary}" --gtest_list_tests
    OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${binary} --gtest_list_tests failed (${status}):\n${listing_errors}")
  endif()
  get_filename_component(binary_name "${binary}" NAME)
  list(APPEND binary_names "${binary_name}")
  # "Suite." then "  Test" lines; a parameter's value follows a "  # " comment.
  string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
  without_list_characters(listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
      list(APPEND gtest_names "${suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()

execute_process(COMMAND "${CTEST}" --test-dir "${BINARY_DIR}" -N
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed in ${BINARY_DIR}")
endif()
without_list_characters(listing "${listing}")
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" entries "${listing}")
set(ctest_names "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${entry}")
  list(APPEND ctest_names "${name}")
endforeach()
file(GLOB cmake_files "${SOURCE_DIR}/CMakeLists.txt" "${SOURCE_DIR}/*/CMakeLists.txt"
  "${SOURCE_DIR}/*/*/CMakeLists.txt")
foreach(cmake_file IN LISTS cmake_files)
  if(cmake_file MATCHES "^${SOURCE_DIR}/build")
    continue()
  endif()
  file(READ "${cmake_file}" text)
  string(REGEX MATCHALL "add_test\\(NAME [A-Za-z0-9_]+[ \n]" declared "${text}")
  foreach(entry IN LISTS declared)
    string(REGEX REPLACE "^add_test\\(NAME ([A-Za-z0-9_]+).*" "\\1" name "${entry}")
    list(APPEND ctest_names "${name}")
  endforeach()
endforeach()

list(LENGTH gtest_names gtest_count)
if(gtest_count EQUAL 0)
  message(FATAL_ERROR "the gtest binaries listed no test: ${GTEST_BINARIES}")
endif()

# Every spelling by which the documents may name a gtest, suites and rows too. A row is
# written Suite:Row here, which no other spelling holds.
set(spellings "")
set(suite_spellings "")
foreach(name IN LISTS gtest_names)
  if(NOT name MATCHES "^(([^/.]+)/)?([^/.]+)\\.([^/]+)(/(.+))?$")
    continue()
  endif()
  set(prefix "${CMAKE_MATCH_2}")
  set(suite "${CMAKE_MATCH_3}")
  set(test "${CMAKE_MATCH_4}")
  set(row "${CMAKE_MATCH_6}")
  list(APPEND spellings "${name}" "${suite}.${test}")
  list(APPEND suite_spellings "${suite}")
  if(NOT row STREQUAL "")
    list(APPEND spellings "${suite}.${test}/${row}" "${suite}:${row}")
  endif()
  if(NOT prefix STREQUAL "")
    list(APPEND spellings "${prefix}/${suite}.${test}")
    list(APPEND suite_spellings "${prefix}/${suite}" "${prefix}")
    if(NOT row STREQUAL "")
      list(APPEND spellings "${prefix}.${row}" "${prefix}:${row}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES spellings)
list(REMOVE_DUPLICATES suite_spellings)

# --- The names the documents write -------------------------------------------------------------

set(faults "")
set(checked 0)

# Whether the glob matches one of the names.
function(any_matches out glob names)
  glob_regex(regex "${glob}")
  set(matching ${${names}})
  list(FILTER matching INCLUDE REGEX "${regex}")
  list(LENGTH matching count)
  if(count GREATER 0)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

macro(fault where what)
  list(APPEND faults "${where}: ${what}")
endmacro()

macro(check_name where glob names kind)
  if(SHOW_NAMES)
    message("${where} ${kind} ${glob}")
  endif()
  any_matches(is_found "${glob}" ${names})
  math(EXPR checked "${checked} + 1")
  if(NOT is_found)
    fault("${where}" "${kind} `${glob}` is not in the suite")
  endif()
endmacro()

# The backticked names of a list like `a`, `b` and `c`.
function(backticked out text)
  string(REGEX MATCHALL "`[^`]+`" quoted "${text}")
  set(names "")
  foreach(q IN LISTS quoted)
    string(REGEX REPLACE "^`(.*)`$" "\\1" q "${q}")
    list(APPEND names "${q}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

set(boundary "(^|[^A-Za-z0-9_./-])")
set(full_name "[A-Z][A-Za-z0-9]*(/[A-Za-z0-9]+)?\\.[A-Z*][A-Za-z0-9_*]*(/[A-Za-z0-9_*]+)*")
set(continued_name "…/?[A-Z*][A-Za-z0-9_*]*(/[A-Za-z0-9_*]+)*")
set(quoted_list "`[a-z0-9_]+`((, | and |, and )`[a-z0-9_]+`)*")

set(documents "${SOURCE_DIR}/README.md" "${SOURCE_DIR}/CONTRIBUTING.md" "${SOURCE_DIR}/dist/jot.1.in")
file(GLOB doc_pages "${SOURCE_DIR}/docs/*.md")
list(APPEND documents ${doc_pages})
if(DEFINED PLANTED_FILE)
  list(APPEND documents "${PLANTED_FILE}")
endif()

foreach(document IN LISTS documents)
  file(RELATIVE_PATH shown "${SOURCE_DIR}" "${document}")
  if(DEFINED PLANTED_FILE AND document STREQUAL PLANTED_FILE)
    get_filename_component(shown "${document}" NAME)
  endif()
  file(READ "${document}" text)
  without_list_characters(text "${text}")
  # A blank at each line's end keeps empty lines in the list, so that the numbers stay true.
  string(REPLACE "\n" " ;" lines "${text}")
  set(line_number 0)
  set(last_full "")
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    set(where "${shown}:${line_number}")

    # Full names and the ones that go on from them, in the order written.
    string(REGEX MATCHALL "${boundary}(${continued_name}|${full_name})" found "${line}")
    foreach(name IN LISTS found)
      if(NOT name MATCHES "^(…|[A-Z])")
        string(SUBSTRING "${name}" 1 -1 name)  # the character before the name
      endif()
      if(name MATCHES "^…(.*)$")
        set(rest "${CMAKE_MATCH_1}")
        if(last_full STREQUAL "")
          fault("${where}" "`${name}` follows no name")
          continue()
        elseif(rest MATCHES "^/")
          string(REGEX REPLACE "/[^/]*$" "" base "${last_full}")
        else()
          string(REGEX REPLACE "\\.[^.]*$" "." base "${last_full}")
        endif()
        check_name("${where}" "${base}${rest}" spellings "the test `${name}`, as")
      else()
        # File names (MEMO.TXT), bold text (**Memory.**): no lower-case suite, or no name.
        string(REGEX MATCH "^[^.]*" before_dot "${name}")
        if(NOT before_dot MATCHES "[a-z]" OR name MATCHES "\\*\\*")
          continue()
        endif()
        set(last_full "${name}")
        check_name("${where}" "${name}" spellings "the test")
      endif()
    endforeach()

    # `Suite` rows `A`, `B`.
    string(REGEX MATCHALL "`[A-Z][A-Za-z0-9/]*` rows?( `[A-Za-z0-9_]+`(, `[A-Za-z0-9_]+`)*)?"
      found "${line}")
    foreach(entry IN LISTS found)
      backticked(names "${entry}")
      list(POP_FRONT names suite)
      check_name("${where}" "${suite}" suite_spellings "the suite")
      string(REGEX REPLACE "^.*/" "" suite "${suite}")
      foreach(row IN LISTS names)
        check_name("${where}" "${suite}:${row}" spellings "the row `${row}` of")
      endforeach()
    endforeach()

    # Suites alone: `NameLineTest`, `MkjisyoCheck*`.
    string(REGEX MATCHALL "`[A-Z][A-Za-z0-9/]*(Tests?|\\*)`" found "${line}")
    foreach(entry IN LISTS found)
      string(REGEX REPLACE "^`(.*)`$" "\\1" suite "${entry}")
      check_name("${where}" "${suite}" suite_spellings "the suite")
    endforeach()

    # ctest names: ctest `a`, `b`; the `a` and `b` tests.
    string(REGEX MATCHALL "ctests? ${quoted_list}|${quoted_list} tests?([^a-z]|$)" found
      "${line}")
    foreach(entry IN LISTS found)
      backticked(names "${entry}")
      foreach(name IN LISTS names)
        check_name("${where}" "${name}" ctest_names "the ctest")
      endforeach()
    endforeach()
    if(line MATCHES "ctest [^`]*-R ([^ ]+)")
      set(matching ${ctest_names})
      list(FILTER matching INCLUDE REGEX "${CMAKE_MATCH_1}")
      math(EXPR checked "${checked} + 1")
      if(NOT matching)
        fault("${where}" "ctest -R ${CMAKE_MATCH_1} matches no ctest name")
      endif()
    endif()
    if(line MATCHES "--gtest_filter='?([^' ]+)")
      string(REGEX REPLACE "-.*$" "" positive "${CMAKE_MATCH_1}")
      string(REPLACE ":" ";" patterns "${positive}")
      foreach(pattern IN LISTS patterns)
        check_name("${where}" "${pattern}" gtest_names "the gtest filter")
      endforeach()
    endif()

    # The binaries and the test files.
    # A name with an extension left after a sentence's full stop is a file the build writes there.
    string(REGEX MATCHALL "build/tests/[A-Za-z0-9_.]+" found "${line}")
    foreach(entry IN LISTS found)
      string(REGEX REPLACE "^build/tests/" "" name "${entry}")
      string(REGEX REPLACE "[.]+$" "" name "${name}")
      if(NOT name MATCHES "[.]")
        check_name("${where}" "${name}" binary_names "the test binary")
      endif()
    endforeach()
    string(REGEX MATCHALL "${boundary}tests/[A-Za-z0-9_./*-]*" found "${line}")
    foreach(entry IN LISTS found)
      string(REGEX REPLACE "^.*(tests/.*)$" "\\1" path "${entry}")
      string(REGEX REPLACE "[.]+$" "" path "${path}")
      file(GLOB present "${SOURCE_DIR}/${path}")
      math(EXPR checked "${checked} + 1")
      if(NOT present AND NOT IS_DIRECTORY "${SOURCE_DIR}/${path}")
        fault("${where}" "the test file ${path} is not in the tree")
      endif()
    endforeach()
  endforeach()
endforeach()

list(LENGTH gtest_names gtest_count)
list(LENGTH ctest_names ctest_count)
if(faults)
  string(REPLACE ";" "\n  " shown_faults "${faults}")
  message(FATAL_ERROR "The documents name tests that do not exist:\n  ${shown_faults}")
endif()
message(STATUS "${checked} names in the documents, all among the ${gtest_count} gtest and "
               "${ctest_count} ctest names")
