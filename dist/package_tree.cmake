# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack on the staged tree before it becomes the package, to give it the forms Debian's
# policy asks for: every program stripped as dh_strip strips it (CPACK_STRIP_FILES leaves the
# install(PROGRAMS) ones), the manual pages compressed with gzip -9n (a page's link then
# pointing at the compressed page), and the changelog beside the copyright file.
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")

function(jot_gzip from to)
  execute_process(COMMAND gzip -9n -c "${from}" OUTPUT_FILE "${to}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${from} failed")
  endif()
endfunction()

file(GLOB programs "${usr}/bin/*")
foreach(program IN LISTS programs)
  file(READ "${program}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_JOT_STRIP}" --remove-section=.comment --remove-section=.note
                            --strip-unneeded "${program}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "strip ${program} failed")
    endif()
  endif()
endforeach()

file(GLOB_RECURSE pages LIST_DIRECTORIES false "${usr}/share/man/*")
foreach(page IN LISTS pages)
  if(IS_SYMLINK "${page}")
    file(READ_SYMLINK "${page}" target)
    file(REMOVE "${page}")
    file(CREATE_LINK "${target}.gz" "${page}.gz" SYMBOLIC)
  elseif(NOT page MATCHES "\\.gz$")
    jot_gzip("${page}" "${page}.gz")
    file(REMOVE "${page}")
  endif()
endforeach()

jot_gzip("${CPACK_JOT_CHANGELOG}" "${usr}/share/doc/jot/changelog.gz")
