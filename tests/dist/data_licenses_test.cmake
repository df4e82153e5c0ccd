# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the data licences' check (dist/data_licenses.cmake) on the inputs given as JOT_ cache
# variables (-DJOT_...=PATH) and as a variable the rules set (RULE_VARIABLE named RULE_VALUE)
# against COPYRIGHT, and prints the Build-Input lines of the copy it writes to INSTALLED_COPY,
# for the ctest to match.
#   cmake -DSOURCE_DIR=... -DCOPYRIGHT=... -DINSTALLED_COPY=... [-DJOT_X=PATH...]
#         [-DRULE_VARIABLE=NAME -DRULE_VALUE=PATH] -P this file
cmake_minimum_required(VERSION 3.25)
include("${SOURCE_DIR}/dist/data_licenses.cmake")
if(RULE_VARIABLE)
  set(${RULE_VARIABLE} "${RULE_VALUE}")
  unset(RULE_VARIABLE CACHE)
  unset(RULE_VALUE CACHE)
  unset(RULE_VARIABLE)
  unset(RULE_VALUE)
endif()
jot_check_data_licenses("${COPYRIGHT}" "${INSTALLED_COPY}")
file(STRINGS "${INSTALLED_COPY}" kept REGEX "^ /.* \\(.*\\)$")
list(JOIN kept "\n" kept)
message("installed copy's inputs:\n${kept}")
