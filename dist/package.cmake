# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (scripts/package.sh runs cpack): everything `cmake --install` installs,
# under /usr, with its dependencies computed from the binaries by dpkg-shlibdeps. Before the
# package is made, package_tree.cmake gives the staged tree the forms Debian's policy asks
# for: stripped programs, compressed manual pages, and the changelog (dist/changelog).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jot)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "jot developers <dev@jot.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese text editor on the screen of a DOS palmtop")
# The long description: cpack indents it under the summary, a lone "." between paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
jot is a full-screen Japanese text editor. It edits one text file, UTF-8
or Shift-JIS, of up to 16000 bytes, and saves it in the form it came in.
Romaji become kana in a pre-edit line, and Space converts them to kanji
through a dictionary that learns the order of your choices.
.
jot draws everything itself on an emulated DOS palmtop's 640 x 200 screen,
shown in an SDL window, in a terminal, or headless for scripts. jotram is
the edition that holds its font in memory. The package holds the fonts and
the dictionary made from Debian's SKK dictionaries and fonts, and the tools
that make them (jot-mkfont, jot-mkjisyo).")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries the editors load only when they need them, which dpkg-shlibdeps cannot see:
# SDL2 for the window, libpng for pictures, terminfo for the terminal. Headless runs need none.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0, libpng16-16, libtinfo6")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/package_tree.cmake")
# Read by package_tree.cmake, which runs inside cpack.
set(CPACK_JOT_STRIP "${CMAKE_STRIP}")
set(CPACK_JOT_CHANGELOG "${CMAKE_CURRENT_LIST_DIR}/changelog")
include(CPack)
