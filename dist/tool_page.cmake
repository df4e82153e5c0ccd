# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the manual page of a data tool from its --help, so that the page says what the tool
# does in the tool's own words and never falls behind it.
#   cmake -DTOOL=mkfont -DNAME=jot-mkfont -DSUMMARY=... -DVERSION=... -DOUTPUT=FILE -P this file
execute_process(COMMAND "${TOOL}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help failed")
endif()
get_filename_component(tool_name "${TOOL}" NAME)
# The tool is installed under its jot- name; the text is set as it is (no fill, roff escaped).
string(REGEX REPLACE "(^|[^-a-z/])${tool_name}" "\\1${NAME}" help "${help}")
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(TOUPPER "${NAME}" title)
string(REPLACE "-" "\\-" roff_name "${NAME}")
file(WRITE "${OUTPUT}" ".TH ${title} 1 \"\" \"jot ${VERSION}\" \"User Commands\"
.SH NAME
${roff_name} \\- ${SUMMARY}
.SH DESCRIPTION
.B ${roff_name}
is one of the data tools of
.BR jot (1);
this is what
.B \"${roff_name} \\-\\-help\"
says.
.PP
.nf
${help}.fi
.SH SEE ALSO
.BR jot (1)
")
