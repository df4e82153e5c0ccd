# SPDX-License-Identifier: GPL-3.0-or-later
# The parts of mkjisyo that check a dictionary pair and merge a user's order into a newer one:
# all the browser's edition takes of it (its build has no tools of its own).
set(MKJISYO_PAIR_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/file_bytes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jisyo_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jisyo_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jisyo_merge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shown_text.cpp)
