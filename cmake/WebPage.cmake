# The page of the browser build, in TD_WEB_SITE: transit-driver.js and .wasm,
# the game's data packed into transit-driver.data (the data folder as
# /assets, the scenarios as /scenarios, the two fonts where the desktop finds
# them), and the page's own files from app/web/page.
if(NOT TD_WEB_SITE)
  set(TD_WEB_SITE "${CMAKE_BINARY_DIR}/site")
endif()
set(TD_FONT_DIR /usr/share/fonts/truetype/dejavu)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${TD_FONT_DIR}/${font}")
    message(FATAL_ERROR "${TD_FONT_DIR}/${font} is missing: apt-get install fonts-dejavu-core")
  endif()
endforeach()

add_executable(transit-driver app/web/WebMain.cpp)
target_link_libraries(transit-driver PRIVATE app_core)
set_target_properties(transit-driver PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${TD_WEB_SITE}")

file(WRITE "${CMAKE_BINARY_DIR}/sdl-js-functions.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(transit-driver PRIVATE
  "SHELL:-s ENVIRONMENT=web"
  --profiling-funcs
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s INITIAL_MEMORY=67108864"
  "SHELL:-s TOTAL_STACK=1048576"
  "SHELL:-s EXPORTED_FUNCTIONS=[\"_main\",\"_malloc\",\"_free\",\"_td_set_motion\",\"_td_probe_rect\",\"_td_probe_bus\",\"_td_probe_buttons\",\"_td_probe\",\"_td_autopilot\"]"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=[\"FS\",\"ccall\",\"UTF8ToString\"]"
  # What SDL's own JavaScript calls (from a file: no shell sees the $).
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-js-functions.json"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/assets"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/scenarios@/scenarios"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/web@/scenarios/web"
  "SHELL:--preload-file ${TD_FONT_DIR}/DejaVuSans.ttf@${TD_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${TD_FONT_DIR}/DejaVuSans-Bold.ttf@${TD_FONT_DIR}/DejaVuSans-Bold.ttf")

# The packed files are read at the link: a changed one links again.
file(GLOB_RECURSE TD_WEB_PACKED_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/*"
  "${CMAKE_SOURCE_DIR}/tests/scenarios/*" "${CMAKE_SOURCE_DIR}/tests/web/*")
set_property(TARGET transit-driver APPEND PROPERTY LINK_DEPENDS ${TD_WEB_PACKED_FILES})

# The page's own files beside the build's, each copied again when it changes.
file(GLOB TD_WEB_PAGE_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/app/web/page/*")
list(APPEND TD_WEB_PAGE_FILES "${CMAKE_SOURCE_DIR}/data/transit-driver.svg")
set(TD_WEB_PAGE_COPIES)
foreach(file ${TD_WEB_PAGE_FILES})
  get_filename_component(name "${file}" NAME)
  add_custom_command(OUTPUT "${TD_WEB_SITE}/${name}"
    COMMAND ${CMAKE_COMMAND} -E copy "${file}" "${TD_WEB_SITE}/${name}"
    DEPENDS "${file}")
  list(APPEND TD_WEB_PAGE_COPIES "${TD_WEB_SITE}/${name}")
endforeach()
add_custom_target(web_page ALL DEPENDS ${TD_WEB_PAGE_COPIES})
