# SPDX-License-Identifier: GPL-3.0-or-later
# The build's default dictionary, ${JOT_BUILD_DATA_DIR}/dic/jisyo.idx and jisyo.dic: the common
# words of SKK-JISYO.M first, then those of SKK-JISYO.ML, then SKK-JISYO.L while each
# first-character group has room; checked against the format's rules once it is made. Each
# line's candidates, and the later sources' candidates that fill a group, are ranked by how
# often the words are written: at a phrase's start by the word bigram model of libkkc-data,
# and in two Japanese texts of technical writing, LibreOffice's help and the Debian Reference,
# whose runs of kanji are counted (the mean of both).

set(JOT_SKK_JISYO_M "/usr/share/skk/SKK-JISYO.M" CACHE FILEPATH
  "SKK-JISYO.M, the first dictionary source (Debian package skkdic-extra)")
set(JOT_SKK_JISYO_ML "/usr/share/skk/SKK-JISYO.ML" CACHE FILEPATH
  "SKK-JISYO.ML, the second dictionary source (Debian package skkdic-extra)")
set(JOT_SKK_JISYO_L "/usr/share/skk/SKK-JISYO.L" CACHE FILEPATH
  "SKK-JISYO.L, the third dictionary source (Debian package skkdic)")
set(JOT_KKC_MODEL_DIR "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/libkkc/models/sorted3" CACHE PATH
  "libkkc-data's word 3-gram model, whose unigrams and bigrams rank the dictionary (Debian package libkkc-data)")
set(JOT_DICTIONARY_FIRST_WEIGHT "1" CACHE STRING
  "log10 of the weight given to the SKK sources' first candidate of a line when ranking")
set(JOT_LIBREOFFICE_HELP_JA "/usr/share/libreoffice/help/ja" CACHE PATH
  "LibreOffice's help in Japanese, whose words rank the dictionary (Debian package libreoffice-help-ja)")
set(JOT_DEBIAN_REFERENCE_JA "/usr/share/debian-reference" CACHE PATH
  "Where the Debian Reference is, whose Japanese pages (*.ja.html) rank the dictionary (Debian package debian-reference-ja)")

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
set(JOT_KKC_MODEL_FILES "${JOT_KKC_MODEL_DIR}/data.1gram.index" "${JOT_KKC_MODEL_DIR}/data.1gram"
  "${JOT_KKC_MODEL_DIR}/data.2gram")

# The texts' files: LibreOffice's Japanese help pages, and the Debian Reference's Japanese ones
# alone (its directory holds every installed language's).
file(GLOB_RECURSE JOT_LIBREOFFICE_HELP_PAGES "${JOT_LIBREOFFICE_HELP_JA}/*.html")
file(GLOB JOT_DEBIAN_REFERENCE_PAGES "${JOT_DEBIAN_REFERENCE_JA}/*.ja.html")
function(jot_require_text pages variable package)
  if(NOT ${pages})
    message(FATAL_ERROR
      "No Japanese text under ${${variable}}: install the Debian package ${package} "
      "(apt-get install ${package}), set ${variable} to where it is, or configure with "
      "-DJOT_BUILD_DATA=OFF.")
  endif()
endfunction()
jot_require_text(JOT_LIBREOFFICE_HELP_PAGES JOT_LIBREOFFICE_HELP_JA libreoffice-help-ja)
jot_require_text(JOT_DEBIAN_REFERENCE_PAGES JOT_DEBIAN_REFERENCE_JA debian-reference-ja)
set(JOT_DICTIONARY_TEXT_ARGS --text "${JOT_LIBREOFFICE_HELP_JA}")
foreach(page IN LISTS JOT_DEBIAN_REFERENCE_PAGES)
  list(APPEND JOT_DICTIONARY_TEXT_ARGS --text "${page}")
endforeach()

set(JOT_DICTIONARY_DIR "${JOT_BUILD_DATA_DIR}/dic")
# Made only when the check passes, so that a pair that fails it is made again next time.
set(JOT_DICTIONARY_STAMP "${CMAKE_CURRENT_BINARY_DIR}/jot_dictionary.checked")

add_custom_command(
  OUTPUT "${JOT_DICTIONARY_DIR}/jisyo.idx" "${JOT_DICTIONARY_DIR}/jisyo.dic"
         "${JOT_DICTIONARY_STAMP}"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${JOT_DICTIONARY_STAMP}"
  COMMAND mkjisyo -o "${JOT_DICTIONARY_DIR}" --frequencies "${JOT_KKC_MODEL_DIR}"
          ${JOT_DICTIONARY_TEXT_ARGS} --first-bonus "${JOT_DICTIONARY_FIRST_WEIGHT}"
          "${JOT_SKK_JISYO_M}" "${JOT_SKK_JISYO_ML}" "${JOT_SKK_JISYO_L}"
  COMMAND mkjisyo --check "${JOT_DICTIONARY_DIR}"
  COMMAND ${CMAKE_COMMAND} -E touch "${JOT_DICTIONARY_STAMP}"
  DEPENDS mkjisyo "${JOT_SKK_JISYO_M}" "${JOT_SKK_JISYO_ML}" "${JOT_SKK_JISYO_L}"
          ${JOT_KKC_MODEL_FILES} ${JOT_LIBREOFFICE_HELP_PAGES} ${JOT_DEBIAN_REFERENCE_PAGES}
  COMMENT "Generating the default dictionary in ${JOT_DICTIONARY_DIR}"
  VERBATIM)
add_custom_target(jot_dictionary ALL
  DEPENDS "${JOT_DICTIONARY_DIR}/jisyo.idx" "${JOT_DICTIONARY_DIR}/jisyo.dic"
          "${JOT_DICTIONARY_STAMP}")

install(FILES "${JOT_DICTIONARY_DIR}/jisyo.idx" "${JOT_DICTIONARY_DIR}/jisyo.dic"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/jot/dic")
