# SPDX-License-Identifier: GPL-3.0-or-later
# The folders of src/ are the program's layers, low to high. A file may include its own folder
# and the folders below it, never one above; the front ends come last and may include any.
# The program's layers (all but the machine and the front ends) include no OS or library
# header: only the C++ standard library, as a program written against DOS and the BIOS would.
# The tools build on the format facts alone.
#
#   cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
#   ... -DPLANTED_FILE=<file> -DPLANTED_LAYER=<layer>   checks one more file as if it were
#                                                       in that layer (the test of the test)

set(layers format machine text display edit input shell frontend)
set(program_layers format text display edit input shell)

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

set(faults "")

# Checks one file's includes against the layer it lies in.
function(check_file file layer)
  list(FIND layers ${layer} own)
  list(FIND program_layers ${layer} in_program)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"/]+)/[^\"]*\"")
      set(target ${CMAKE_MATCH_1})
      list(FIND layers ${target} other)
      if(other GREATER own)
        list(APPEND faults "${file}: ${layer} includes ${target}, a layer above it: ${line}")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]*)\"")
      list(APPEND faults "${file}: an include without its folder: ${line}")
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]*)>")
      list(FIND standard_headers "${CMAKE_MATCH_1}" standard)
      if(in_program GREATER -1 AND standard EQUAL -1)
        list(APPEND faults "${file}: the program's ${layer} includes a host header: ${line}")
      endif()
    endif()
  endforeach()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS layers)
  file(GLOB_RECURSE files "${SOURCE_DIR}/src/${layer}/*.hpp" "${SOURCE_DIR}/src/${layer}/*.cpp")
  foreach(file IN LISTS files)
    check_file("${file}" ${layer})
  endforeach()
endforeach()

# The tools may use the format facts, and nothing else of src/.
file(GLOB_RECURSE tool_files "${SOURCE_DIR}/tools/*.hpp" "${SOURCE_DIR}/tools/*.cpp")
foreach(file IN LISTS tool_files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(line MATCHES "\"([^\"/]+)/[^\"]*\"")
      list(FIND layers ${CMAKE_MATCH_1} layer)
      if(layer GREATER 0)
        list(APPEND faults "${file}: a tool includes the program's ${CMAKE_MATCH_1}: ${line}")
      endif()
    else()
      list(APPEND faults "${file}: an include without its folder: ${line}")
    endif()
  endforeach()
endforeach()

if(DEFINED PLANTED_FILE)
  check_file("${PLANTED_FILE}" ${PLANTED_LAYER})
endif()

if(faults)
  # Each fault on a line of its own, as it is, then the failure.
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  list(LENGTH faults count)
  message(FATAL_ERROR "${count} includes break the layers")
endif()
