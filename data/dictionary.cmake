# SPDX-License-Identifier: GPL-3.0-or-later
# The build's default dictionary, ${JOT_BUILD_DATA_DIR}/dic/jisyo.idx and jisyo.dic: the common
# words of SKK-JISYO.M first, then those of SKK-JISYO.ML, then SKK-JISYO.L while each
# first-character group has room; checked against the format's rules once it is made. Each
# line's candidates, and the lines of the later sources that fill a group, are ranked by how
# often the words are written, from the language model of libkkc-data.

set(JOT_SKK_JISYO_M "/usr/share/skk/SKK-JISYO.M" CACHE FILEPATH
  "SKK-JISYO.M, the first dictionary source (Debian package skkdic-extra)")
set(JOT_SKK_JISYO_ML "/usr/share/skk/SKK-JISYO.ML" CACHE FILEPATH
  "SKK-JISYO.ML, the second dictionary source (Debian package skkdic-extra)")
set(JOT_SKK_JISYO_L "/usr/share/skk/SKK-JISYO.L" CACHE FILEPATH
  "SKK-JISYO.L, the third dictionary source (Debian package skkdic)")
set(JOT_KKC_MODEL_DIR "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/libkkc/models/sorted3" CACHE PATH
  "libkkc-data's word 3-gram model, whose unigrams rank the dictionary (Debian package libkkc-data)")
set(JOT_DICTIONARY_FIRST_BONUS "2" CACHE STRING
  "log10 of the weight given to the SKK sources' first candidate of a line when ranking")

function(jot_require_skk_source variable package)
  if(NOT EXISTS "${${variable}}")
    message(FATAL_ERROR
      "Dictionary source ${${variable}} not found: install the Debian package ${package} "
      "(apt-get install ${package}), set ${variable} to the file, or configure with "
      "-DJOT_BUILD_DATA=OFF.")
  endif()
endfunction()
jot_require_skk_source(JOT_SKK_JISYO_M skkdic-extra)
jot_require_skk_source(JOT_SKK_JISYO_ML skkdic-extra)
jot_require_skk_source(JOT_SKK_JISYO_L skkdic)
if(NOT EXISTS "${JOT_KKC_MODEL_DIR}/data.1gram.index")
  message(FATAL_ERROR
    "Word frequencies ${JOT_KKC_MODEL_DIR}/data.1gram.index not found: install the Debian "
    "package libkkc-data, set JOT_KKC_MODEL_DIR to its sorted3 directory, or configure with "
    "-DJOT_BUILD_DATA=OFF.")
endif()
set(JOT_KKC_MODEL_FILES "${JOT_KKC_MODEL_DIR}/data.1gram.index" "${JOT_KKC_MODEL_DIR}/data.1gram")

set(JOT_DICTIONARY_DIR "${JOT_BUILD_DATA_DIR}/dic")
# Made only when the check passes, so that a pair that fails it is made again next time.
set(JOT_DICTIONARY_STAMP "${CMAKE_CURRENT_BINARY_DIR}/jot_dictionary.checked")

add_custom_command(
  OUTPUT "${JOT_DICTIONARY_DIR}/jisyo.idx" "${JOT_DICTIONARY_DIR}/jisyo.dic"
         "${JOT_DICTIONARY_STAMP}"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${JOT_DICTIONARY_STAMP}"
  COMMAND mkjisyo -o "${JOT_DICTIONARY_DIR}" --frequencies "${JOT_KKC_MODEL_DIR}"
          --first-bonus "${JOT_DICTIONARY_FIRST_BONUS}"
          "${JOT_SKK_JISYO_M}" "${JOT_SKK_JISYO_ML}" "${JOT_SKK_JISYO_L}"
  COMMAND mkjisyo --check "${JOT_DICTIONARY_DIR}"
  COMMAND ${CMAKE_COMMAND} -E touch "${JOT_DICTIONARY_STAMP}"
  DEPENDS mkjisyo "${JOT_SKK_JISYO_M}" "${JOT_SKK_JISYO_ML}" "${JOT_SKK_JISYO_L}"
          ${JOT_KKC_MODEL_FILES}
  COMMENT "Generating the default dictionary in ${JOT_DICTIONARY_DIR}"
  VERBATIM)
add_custom_target(jot_dictionary ALL
  DEPENDS "${JOT_DICTIONARY_DIR}/jisyo.idx" "${JOT_DICTIONARY_DIR}/jisyo.dic"
          "${JOT_DICTIONARY_STAMP}")

install(FILES "${JOT_DICTIONARY_DIR}/jisyo.idx" "${JOT_DICTIONARY_DIR}/jisyo.dic"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/jot/dic")
