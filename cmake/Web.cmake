# The browser build (emscripten): the libraries tools/web/libs.sh built from
# Debian's source packages into TD_WEB_PREFIX, and the header-only ones it
# shows from Debian's -dev packages. The interface targets have the desktop's
# names (cmake/Dependencies.cmake), so the rest of the build is the same.
if(NOT TD_WEB_PREFIX)
  message(FATAL_ERROR "TD_WEB_PREFIX: the prefix tools/web/libs.sh installed into (tools/web.sh sets it)")
endif()
list(PREPEND CMAKE_PREFIX_PATH "${TD_WEB_PREFIX}")
list(PREPEND CMAKE_FIND_ROOT_PATH "${TD_WEB_PREFIX}")

find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
# SDL2_image reads PNG with its own stb_image here, but its installed config
# asks for libpng all the same: an empty stand-in answers it.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)

add_library(td_web_headers INTERFACE)
target_include_directories(td_web_headers SYSTEM INTERFACE "${TD_WEB_PREFIX}/include")
# Ahead of emscripten's own SDL 1 headers, which it puts on the system path.
target_include_directories(td_web_headers BEFORE INTERFACE "${TD_WEB_PREFIX}/include/SDL2")
add_library(td_web_bullet INTERFACE)
target_include_directories(td_web_bullet SYSTEM INTERFACE "${TD_WEB_PREFIX}/include/bullet")
target_link_libraries(td_web_bullet INTERFACE
  "${TD_WEB_PREFIX}/lib/libBulletDynamics.a"
  "${TD_WEB_PREFIX}/lib/libBulletCollision.a"
  "${TD_WEB_PREFIX}/lib/libLinearMath.a")

# Every target compiles and links with the same exception and GL settings.
add_library(td_web_options INTERFACE)
# glm and the experimental coroutines warn on every file with this clang.
target_compile_options(td_web_options INTERFACE -fexceptions -Wno-deprecated-volatile -Wno-deprecated-experimental-coroutine)
target_link_options(td_web_options INTERFACE -fexceptions "SHELL:-s MAX_WEBGL_VERSION=2" "SHELL:-s MIN_WEBGL_VERSION=2")

add_library(td_engine_deps INTERFACE)
target_link_libraries(td_engine_deps INTERFACE td_web_headers td_web_options)

add_library(td_engine_private_deps INTERFACE)
target_link_libraries(td_engine_private_deps INTERFACE
  SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static SDL2_image::SDL2_image-static SDL2_mixer::SDL2_mixer-static
  td_web_bullet td_web_headers)

add_library(td_game_deps INTERFACE)
target_link_libraries(td_game_deps INTERFACE td_web_headers)

add_library(td_app_deps INTERFACE)
target_link_libraries(td_app_deps INTERFACE td_web_headers)

# What the browser has no use for or no library for: the SQLite store (saves
# live in the browser's storage), the movie player and its decoders (a video
# element plays the clip: engine/platform/web/BrowserMoviePlayer.cpp), the
# window module's loader (the window's code is linked in), the start-up
# probe (it reads the process's libraries), the desktop's main().
set(TD_WEB_DESKTOP_ONLY
  "/engine/platform/SqliteKeyStore\\.cpp$"
  "/engine/platform/OpenKeyStore\\.cpp$"
  "/engine/platform/StoreFiles\\.cpp$"
  "/engine/platform/MoviePlayer\\.cpp$"
  "/engine/platform/(No)?MovieDecoder\\.cpp$"
  "/engine/backend/RasterCache\\.cpp$"
  "/app/WindowLoader\\.cpp$"
  "/app/StartupProbe\\.cpp$"
  "/app/main\\.cpp$")
