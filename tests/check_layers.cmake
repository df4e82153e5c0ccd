# SPDX-License-Identifier: GPL-3.0-or-later
# The folders of src/ and tools/ are layers, each standing on the layers named for it below. A
# file may include its own layer and what its layer stands on, directly or further down; never
# a layer above it or beside it, nor a folder that is no layer. The program's layers include no
# OS or library header: only the C++ standard library, as a program written against DOS and the
# BIOS would. The front ends' folders are layers of their own; the machine's are one layer.
#
#   cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
#     ... -DLINK_GRAPH=<build>/layer_links.cmake  also holds the layers' libraries' link lines
#                                               against the includes (tests/CMakeLists.txt
#                                               writes the file when it configures)
#     ... -DCONTRIBUTING=<file>                 also compares the include graph in the file,
#                                               between its markers, with the includes'
#     ... -DPRINT_GRAPH=ON                      prints the include graph as CONTRIBUTING has it
#   The tests of the test:
#     ... -DPLANTED_FILE=<file> -DPLANTED_AS=<path>   checks one more file as if it lay at
#                                                     <path> of the tree (src/display/x.cpp)
#     ... -DPLANTED_LINKS=<file>                read after LINK_GRAPH, to change a link line

cmake_minimum_required(VERSION 3.25)

# Low to high. The tools stand on the format and the dictionary library, and nothing of src/
# stands on them.
set(layers format jisyo machine text display edit input shell host
  frontend/common frontend/screen_reading frontend/pictures
  frontend/headless frontend/sdl frontend/terminal frontend/web frontend
  mkfont mkjisyo)
set(stands_on_format "")
set(stands_on_jisyo format)                 # the dictionary pair's check and merge
set(stands_on_machine format)               # the emulated palmtop
set(stands_on_text machine)
set(stands_on_display text)
set(stands_on_edit display)
set(stands_on_input edit)
set(stands_on_shell input)
set(stands_on_host shell jisyo)             # the Linux side of start-up
set(front_end_parts frontend/common frontend/screen_reading frontend/pictures)
foreach(part IN LISTS front_end_parts)
  set(stands_on_${part} machine)
endforeach()
set(front_ends frontend/headless frontend/sdl frontend/terminal frontend/web)
foreach(front_end IN LISTS front_ends)
  set(stands_on_${front_end} ${front_end_parts} host)
endforeach()
set(stands_on_frontend ${front_ends})       # the entry and its command line
set(stands_on_mkfont format)
set(stands_on_mkjisyo jisyo)
# Folders whose subfolders are layers of their own; every other layer takes its subfolders in.
set(split_layers frontend)
set(tool_layers mkfont mkjisyo)
set(program_layers format text display edit input shell)

# The library each layer is built into (the front ends' folders share one).
foreach(layer format jisyo machine text display edit input shell host)
  set(library_of_${layer} jot_${layer})
endforeach()
foreach(layer IN LISTS front_end_parts front_ends)
  set(library_of_${layer} jot_frontend)
endforeach()
set(library_of_frontend jot_entry)
set(library_of_mkfont mkfont_lib)
set(library_of_mkjisyo mkjisyo_lib)

# The C++ standard library's headers (C++20), and the C library's in their <cxxx> form.
set(standard_headers
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
  chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
  coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
  cwctype deque exception execution expected filesystem format forward_list fstream functional
  future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale
  map memory memory_resource mutex new numbers numeric optional ostream queue random ranges
  ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
  stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  version)

# Everything reached from the names in start through the lists named <prefix><name>, all the
# way down (the layers a layer stands on, the libraries a library links).
function(reached_from prefix start out)
  set(next ${start})
  set(reach "")
  while(next)
    list(POP_FRONT next name)
    if(NOT name IN_LIST reach)
      list(APPEND reach ${name})
      list(APPEND next ${${prefix}${name}})
    endif()
  endwhile()
  set(${out} ${reach} PARENT_SCOPE)
endfunction()

# What each layer may include: itself and everything it stands on, all the way down.
foreach(layer IN LISTS layers)
  reached_from(stands_on_ "${stands_on_${layer}}" beneath_${layer})
endforeach()

# The layer of a path below src/ or tools/ (machine/dos/dos_files.hpp, frontend/sdl/x.cpp), or
# the folder that is no layer.
function(layer_of path out_layer out_known)
  string(REPLACE "/" ";" parts "${path}")
  list(LENGTH parts count)
  list(GET parts 0 top)
  set(known TRUE)
  if(top IN_LIST split_layers AND count GREATER 2)
    list(GET parts 1 sub)
    set(top "${top}/${sub}")
  endif()
  if(NOT top IN_LIST layers)
    set(known FALSE)
  endif()
  set(${out_layer} "${top}" PARENT_SCOPE)
  set(${out_known} ${known} PARENT_SCOPE)
endfunction()

set(faults "")

# Checks one file's includes against the layer it lies in, and notes the layers it includes.
function(check_file file layer)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+/[^\"]*)\"")
      layer_of("${CMAKE_MATCH_1}" target known)
      if(NOT known)
        list(APPEND faults "${file}: ${layer} includes ${target}/, which is no layer: ${line}")
      elseif(target STREQUAL layer)
      elseif(target IN_LIST beneath_${layer})
        set(graph_${layer} ${graph_${layer}} ${target})
        list(REMOVE_DUPLICATES graph_${layer})
        set(graph_${layer} ${graph_${layer}} PARENT_SCOPE)
      elseif(layer IN_LIST beneath_${target})
        list(APPEND faults "${file}: ${layer} includes ${target}, a layer above it: ${line}")
      else()
        list(APPEND faults "${file}: ${layer} includes ${target}, which is not beneath it: ${line}")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]*)\"")
      list(APPEND faults "${file}: an include without its folder: ${line}")
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]*)>")
      if(layer IN_LIST program_layers AND NOT CMAKE_MATCH_1 IN_LIST standard_headers)
        list(APPEND faults "${file}: the program's ${layer} includes a host header: ${line}")
      endif()
    endif()
  endforeach()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

# Checks a file of the tree by where it lies: root is src or tools, path is below it.
function(check_path file root path)
  layer_of("${path}" layer known)
  set(in_tools FALSE)
  if(root STREQUAL "tools")
    set(in_tools TRUE)
  endif()
  set(tool FALSE)
  if(layer IN_LIST tool_layers)
    set(tool TRUE)
  endif()
  if(NOT known OR NOT in_tools STREQUAL tool)
    list(APPEND faults "${file}: ${root}/${layer}/ is no layer")
  else()
    check_file("${file}" ${layer})
    set(graph_${layer} ${graph_${layer}} PARENT_SCOPE)
  endif()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

foreach(root src tools)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}/${root}"
    "${SOURCE_DIR}/${root}/*.hpp" "${SOURCE_DIR}/${root}/*.cpp")
  foreach(path IN LISTS files)
    check_path("${SOURCE_DIR}/${root}/${path}" ${root} "${path}")
  endforeach()
endforeach()

if(DEFINED PLANTED_FILE)
  string(REGEX MATCH "^(src|tools)/(.*)$" planted "${PLANTED_AS}")
  check_path("${PLANTED_FILE}" ${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endif()

# The include graph, high to low: each layer with the layers it includes.
set(graph_width 96)
set(graph "")
set(shown_layers ${layers})
list(REMOVE_ITEM shown_layers ${tool_layers})
list(REVERSE shown_layers)
list(APPEND shown_layers ${tool_layers})
foreach(layer IN LISTS shown_layers)
  set(name ${layer})
  if(layer IN_LIST tool_layers)
    set(name tools/${layer})
  endif()
  set(included "")
  foreach(other IN LISTS shown_layers)
    if(other IN_LIST graph_${layer})
      list(APPEND included ${other})
    endif()
  endforeach()
  if(NOT included)
    set(included -)
  endif()
  string(REPEAT " " 26 indent)
  string(SUBSTRING "${name}${indent}" 0 26 line)
  set(lead TRUE)
  foreach(other IN LISTS included)
    string(LENGTH "${line} ${other}" length)
    if(length GREATER graph_width)
      string(REGEX REPLACE " +$" "" line "${line}")
      string(APPEND graph "${line}\n")
      set(line "${indent}")
      set(lead TRUE)
    endif()
    if(lead)
      string(APPEND line "${other}")
      set(lead FALSE)
    else()
      string(APPEND line " ${other}")
    endif()
  endforeach()
  string(APPEND graph "${line}\n")
endforeach()

if(PRINT_GRAPH)
  message(NOTICE "${graph}")
endif()

if(DEFINED CONTRIBUTING)
  set(graph_start "<!-- The include graph, as tests/check_layers.cmake -DPRINT_GRAPH=ON prints it -->")
  set(graph_end "<!-- The end of the include graph -->")
  file(READ "${CONTRIBUTING}" text)
  string(FIND "${text}" "${graph_start}\n```\n" start)
  string(FIND "${text}" "```\n${graph_end}" end)
  if(start EQUAL -1 OR end EQUAL -1)
    list(APPEND faults
      "${CONTRIBUTING}: no include graph between the lines\n${graph_start}\n```\n...\n```\n${graph_end}")
  else()
    string(LENGTH "${graph_start}\n```\n" lead_length)
    math(EXPR start "${start} + ${lead_length}")
    math(EXPR length "${end} - ${start}")
    string(SUBSTRING "${text}" ${start} ${length} shown)
    if(NOT shown STREQUAL graph)
      list(APPEND faults
        "${CONTRIBUTING}: the include graph is not the one the includes make, which is:\n${graph}")
    endif()
  endif()
endif()

# The link lines: every library a layer's library links is one of the layers its files include,
# and every layer its files include is its own library's or reached through its link line.
if(DEFINED LINK_GRAPH)
  include("${LINK_GRAPH}")
  if(DEFINED PLANTED_LINKS)
    include("${PLANTED_LINKS}")
  endif()
  set(libraries "")
  foreach(layer IN LISTS layers)
    list(APPEND libraries ${library_of_${layer}})
    list(APPEND layers_of_${library_of_${layer}} ${layer})
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  foreach(library IN LISTS libraries)
    if(NOT DEFINED links_${library})
      list(APPEND faults "${LINK_GRAPH}: no link line of ${library}")
      continue()
    endif()
    set(included "")
    foreach(layer IN LISTS layers_of_${library})
      foreach(other IN LISTS graph_${layer})
        if(NOT library_of_${other} STREQUAL library)
          list(APPEND included ${library_of_${other}})
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES included)
    reached_from(links_ "${links_${library}}" reached)
    list(JOIN layers_of_${library} ", " own)
    foreach(linked IN LISTS links_${library})
      if(linked IN_LIST libraries AND NOT linked IN_LIST included)
        list(APPEND faults
          "${library} links ${linked}, which no file of ${own} includes: its link line")
      endif()
    endforeach()
    foreach(needed IN LISTS included)
      if(NOT needed IN_LIST reached)
        list(APPEND faults
          "${library} does not reach ${needed}, which its files (${own}) include: its link line")
      endif()
    endforeach()
  endforeach()
endif()

if(faults)
  # Each fault on a line of its own, as it is, then the failure.
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  list(LENGTH faults count)
  message(FATAL_ERROR "${count} of the layers' rules broken")
endif()
