# SPDX-License-Identifier: GPL-3.0-or-later
# font.14 and the graphics layer's 8 x 8 ROM font, made by tools/mkfont from Debian's fonts.

set(JOT_JIS_FONT "/usr/share/fonts/X11/misc/shnmk14.pcf.gz" CACHE FILEPATH
    "14-dot JIS X 0208 font that font.14 is made from (BDF, PCF, TrueType or OpenType)")
set(JOT_CONSOLE_FONT "/usr/share/consolefonts/FullCyrSlav-VGA8.psf.gz" CACHE FILEPATH
    "8 x 8 PSF console font for the ROM font's ASCII and code page 437 symbols")
set(JOT_KANA_FONT "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf" CACHE FILEPATH
    "8-dot Japanese font whose full-width katakana become the ROM font's half-width ones")

# source variable, Debian package that installs the default
set(_jot_font_sources
    JOT_JIS_FONT xfonts-shinonome
    JOT_CONSOLE_FONT console-setup-linux
    JOT_KANA_FONT fonts-misaki)
while(_jot_font_sources)
  list(POP_FRONT _jot_font_sources _variable _package)
  if(NOT EXISTS "${${_variable}}")
    message(FATAL_ERROR
      "Font ${${_variable}} is missing: install the Debian package ${_package} "
      "(apt-get install ${_package}), or set ${_variable} to another font, "
      "or configure with -DJOT_BUILD_DATA=OFF.")
  endif()
endwhile()

set(JOT_FONT14_FILE "${JOT_BUILD_DATA_DIR}/font/font.14")
set(JOT_ROM_FONT_FILE "${JOT_BUILD_DATA_DIR}/font/rom8x8.fnt")
file(MAKE_DIRECTORY "${JOT_BUILD_DATA_DIR}/font")

add_custom_command(
  OUTPUT "${JOT_FONT14_FILE}"
  COMMAND mkfont "--jis-font=${JOT_JIS_FONT}" "--font14=${JOT_FONT14_FILE}"
  DEPENDS mkfont "${JOT_JIS_FONT}"
  COMMENT "Making font.14 from ${JOT_JIS_FONT}"
  VERBATIM)
add_custom_command(
  OUTPUT "${JOT_ROM_FONT_FILE}"
  COMMAND mkfont "--console-font=${JOT_CONSOLE_FONT}" "--kana-font=${JOT_KANA_FONT}"
          "--rom=${JOT_ROM_FONT_FILE}"
  DEPENDS mkfont "${JOT_CONSOLE_FONT}" "${JOT_KANA_FONT}"
  COMMENT "Making the 8 x 8 ROM font from ${JOT_CONSOLE_FONT} and ${JOT_KANA_FONT}"
  VERBATIM)
add_custom_target(jot_fonts ALL DEPENDS "${JOT_FONT14_FILE}" "${JOT_ROM_FONT_FILE}")

install(FILES "${JOT_FONT14_FILE}" "${JOT_ROM_FONT_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/jot/font")
