# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the data licences' check (dist/data_licenses.cmake) on the inputs given as JOT_ variables
# (-DJOT_...=PATH) against COPYRIGHT, and prints the Build-Input lines of the copy it writes to
# INSTALLED_COPY, for the ctest to match.
#   cmake -DSOURCE_DIR=... -DCOPYRIGHT=... -DINSTALLED_COPY=... [-DJOT_X=PATH...] -P this file
cmake_minimum_required(VERSION 3.25)
include("${SOURCE_DIR}/dist/data_licenses.cmake")
jot_check_data_licenses("${COPYRIGHT}" "${INSTALLED_COPY}")
file(STRINGS "${INSTALLED_COPY}" kept REGEX "^ /.* \\(.*\\)$")
list(JOIN kept "\n" kept)
message("installed copy's inputs:\n${kept}")
