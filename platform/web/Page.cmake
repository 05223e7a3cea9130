# ropebox_web_page(TARGET name TITLE text DESCRIPTION text COLOR #rrggbb DATA folder VERSION v):
# makes an executable the whole web page in ${CMAKE_BINARY_DIR}/site: NAME.js, NAME.wasm, NAME.data
# (the game data folder under /data and the UI font, cut to the characters the game draws, at the
# path the renderer reads it from), index.html, the web app manifest, the service worker and the icon.
set(ROPEBOX_WEB_PAGE_DIR ${CMAKE_CURRENT_LIST_DIR}/page)
set(ROPEBOX_WEB_FONT /usr/share/fonts/opentype/league-spartan/LeagueSpartan-ExtraBold.otf)

function(ropebox_web_page)
  cmake_parse_arguments(ARG "" "TARGET;TITLE;DESCRIPTION;COLOR;DATA;VERSION" "" ${ARGN})
  set(site ${CMAKE_BINARY_DIR}/site)
  set_target_properties(${ARG_TARGET} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX ".js")

  # The font: printable ASCII, Latin-1 and the replacement character, without hinting (the atlas is
  # baked at one size). The icons are drawn by the game, not taken from the font.
  find_program(ROPEBOX_PYFTSUBSET pyftsubset REQUIRED)
  set(unicodes "U+0020-007E,U+00A0-00FF,U+FFFD")
  get_filename_component(font_name ${ROPEBOX_WEB_FONT} NAME)
  set(font ${CMAKE_BINARY_DIR}/web-font/${font_name})
  add_custom_command(OUTPUT ${font}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-font
    COMMAND ${ROPEBOX_PYFTSUBSET} ${ROPEBOX_WEB_FONT} --output-file=${font}
            "--unicodes=${unicodes}" --layout-features=kern --no-hinting
            --desubroutinize --name-IDs=1,2
    DEPENDS ${ROPEBOX_WEB_FONT}
    COMMENT "Cutting the UI font to the characters the game draws")
  add_custom_target(${ARG_TARGET}_font DEPENDS ${font})
  add_dependencies(${ARG_TARGET} ${ARG_TARGET}_font)

  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${ARG_DATA}/*.json)
  set_property(TARGET ${ARG_TARGET} APPEND PROPERTY LINK_DEPENDS ${font} ${data_files})
  target_link_options(${ARG_TARGET} PRIVATE
    "SHELL:--preload-file ${ARG_DATA}@/data"
    "SHELL:--preload-file ${font}@${ROPEBOX_WEB_FONT}"
    "SHELL:--exclude-file *.md"
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    "-sEXPORTED_FUNCTIONS=['_main','_ropebox_state','_malloc','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString']")

  set(ROPEBOX_PAGE_TITLE ${ARG_TITLE})
  set(ROPEBOX_PAGE_DESCRIPTION ${ARG_DESCRIPTION})
  set(ROPEBOX_PAGE_COLOR ${ARG_COLOR})
  set(ROPEBOX_PAGE_NAME ${ARG_TARGET})
  set(ROPEBOX_PAGE_VERSION ${ARG_VERSION})
  # Until the code's download reports its size, the bar counts with about this many bytes.
  set(ROPEBOX_WASM_BYTES_GUESS 2000000)
  foreach(f index.html sw.js manifest.webmanifest icon.svg)
    configure_file(${ROPEBOX_WEB_PAGE_DIR}/${f} ${site}/${f} @ONLY)
  endforeach()
  # The icon as pictures too: home screens that want PNG icons (and iOS, which takes no SVG).
  foreach(f icon-192.png icon-512.png)
    configure_file(${ROPEBOX_WEB_PAGE_DIR}/${f} ${site}/${f} COPYONLY)
  endforeach()
endfunction()
