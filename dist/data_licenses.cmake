# SPDX-License-Identifier: GPL-3.0-or-later
# The licences of the data's inputs: every file of a Debian package that the build reads must be
# listed in a Build-Input field of dist/copyright, under the package it comes from; a new input
# without its licence's paragraph fails the configure. The inputs are found, not declared: any
# variable of the data rules (a JOT_ cache entry, or a variable set where the rules run)
# holding the path of an existing file or directory outside the source and build trees that
# dpkg says a package installed (under /usr where dpkg is missing), programs in a bin directory
# aside. The installed copy of the copyright file leaves out the
# paragraphs of inputs this build does not read.

# Build-Input entries are "GLOB (PACKAGE)": GLOB as in DEP-5, "*" standing for any characters.
function(_jot_glob_regex glob out)
  string(REGEX REPLACE "([.+?^$()|\\\\])" "\\\\\\1" regex "${glob}")
  string(REPLACE "*" ".*" regex "${regex}")
  set(${out} "^${regex}$" PARENT_SCOPE)
endfunction()

# The Debian packages that installed PATH, none where dpkg knows none or is missing.
function(_jot_owning_packages path out)
  set(packages)
  if(JOT_DPKG_QUERY)
    execute_process(COMMAND "${JOT_DPKG_QUERY}" -S "${path}" OUTPUT_VARIABLE found
                    ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0)
      string(REGEX MATCHALL "(^|\n)[^\n:]+(:[a-z0-9]+)?: " lines "${found}")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^\n?([^:]+)(:[a-z0-9]+)?: $" "\\1" names "${line}")
        string(REPLACE ", " ";" names "${names}")
        list(APPEND packages ${names})
      endforeach()
    endif()
  endif()
  set(${out} "${packages}" PARENT_SCOPE)
endfunction()

# The paths of Debian packages' files among the JOT_ variables in scope, as "VARIABLE=PATH".
function(_jot_package_inputs out)
  get_cmake_property(variables VARIABLES)
  set(inputs)
  foreach(variable IN LISTS variables)
    # The data rules' own variables: the JOT_ cache entries, and any variable set in the
    # rules' scope (CMake's own aside); other cache entries belong to find_package and tools.
    get_property(cached CACHE "${variable}" PROPERTY TYPE SET)
    if(variable MATCHES "^(CMAKE_|_)" OR (cached AND NOT variable MATCHES "^JOT_"))
      continue()
    endif()
    set(path "${${variable}}")
    if(NOT IS_ABSOLUTE "${path}" OR path MATCHES ";" OR
       NOT EXISTS "${path}" OR path MATCHES "/s?bin/")
      continue()
    endif()
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${path}" NORMALIZE in_source)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE in_build)
    if(in_source OR in_build)
      continue()
    endif()
    file(REAL_PATH "${path}" real)
    _jot_owning_packages("${real}" owners)
    if("${PROJECT_NAME}" IN_LIST owners)
      continue()  # an installed jot's own data
    endif()
    if(owners OR (NOT JOT_DPKG_QUERY AND path MATCHES "^/usr/"))
      list(APPEND inputs "${variable}=${path}")
    endif()
  endforeach()
  set(${out} "${inputs}" PARENT_SCOPE)
endfunction()

# Checks the inputs in scope against COPYRIGHT and writes INSTALLED_COPY, the paragraphs of
# jot's own files and of the inputs read. NO_INPUTS: the build reads none (no data is built).
function(jot_check_data_licenses copyright installed_copy)
  cmake_parse_arguments(PARSE_ARGV 2 arg "NO_INPUTS" "" "")
  find_program(JOT_DPKG_QUERY dpkg-query)
  file(READ "${copyright}" text)
  # One list item a paragraph: the text's own ; [ and ] kept aside.
  string(REPLACE ";" "@semicolon@" text "${text}")
  string(REPLACE "[" "@open@" text "${text}")
  string(REPLACE "]" "@close@" text "${text}")
  string(REGEX REPLACE "\n\n+" ";" paragraphs "${text}")

  set(inputs)
  if(NOT arg_NO_INPUTS)
    _jot_package_inputs(inputs)
  endif()
  set(used)
  set(errors)
  foreach(input IN LISTS inputs)
    string(REGEX MATCH "^([^=]+)=(.*)$" _ "${input}")
    set(variable "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    set(listed_package)
    set(index 0)
    foreach(paragraph IN LISTS paragraphs)
      if(paragraph MATCHES "\nBuild-Input:((\n [^\n]*)+)")
        string(REGEX MATCHALL "\n [^\n]+" entries "${CMAKE_MATCH_1}")
        foreach(entry IN LISTS entries)
          if(entry MATCHES "^\n ([^ ]+) \\(([^)]+)\\)$")
            set(package "${CMAKE_MATCH_2}")
            _jot_glob_regex("${CMAKE_MATCH_1}" regex)
            if(path MATCHES "${regex}")
              set(listed_package "${package}")
              list(APPEND used ${index})
            endif()
          endif()
        endforeach()
      endif()
      math(EXPR index "${index} + 1")
    endforeach()
    file(REAL_PATH "${path}" real)
    _jot_owning_packages("${real}" owners)
    if(NOT listed_package)
      list(JOIN owners ", " owner_names)
      string(APPEND errors "\n  ${variable} = ${path} (Debian package ${owner_names})")
    elseif(owners AND NOT listed_package IN_LIST owners)
      list(JOIN owners ", " owner_names)
      string(APPEND errors "\n  ${variable} = ${path}: dist/copyright says it comes from "
                           "${listed_package}, dpkg says from ${owner_names}")
    endif()
  endforeach()
  if(errors)
    message(FATAL_ERROR "The build reads files of Debian packages without their licence in "
                        "${copyright}: add a paragraph with the files' licence and a "
                        "Build-Input line \"PATH (PACKAGE)\" for each of them.${errors}")
  endif()

  set(kept)
  set(index 0)
  foreach(paragraph IN LISTS paragraphs)
    if(NOT paragraph MATCHES "\nBuild-Input:" OR index IN_LIST used)
      list(APPEND kept "${paragraph}")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  list(JOIN kept "\n\n" text)
  string(REPLACE "@semicolon@" ";" text "${text}")
  string(REPLACE "@open@" "[" text "${text}")
  string(REPLACE "@close@" "]" text "${text}")
  string(STRIP "${text}" text)
  string(APPEND text "\n")
  # Written again only when it changes, so that an install copies it only then.
  file(WRITE "${installed_copy}.new" "${text}")
  file(COPY_FILE "${installed_copy}.new" "${installed_copy}" ONLY_IF_DIFFERENT)
  file(REMOVE "${installed_copy}.new")
endfunction()
