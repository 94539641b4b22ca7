# Every library comes from Debian's packages (tools/deps.sh lists them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(tomlplusplus CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(ZLIB REQUIRED)
# Debian's BulletConfig.cmake is broken: use pkg-config.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# FFmpeg's headers only: the movie decoder opens the libraries when a movie
# plays (engine/platform/MovieDecoder.cpp), so a start does not load them.
# A build without the decoder (TD_MOVIE_DECODER off) needs none of it.
add_library(td_movie_headers INTERFACE)
if(TD_MOVIE_DECODER)
  pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
  target_include_directories(td_movie_headers INTERFACE ${FFMPEG_INCLUDE_DIRS})
  target_link_libraries(td_movie_headers INTERFACE ${CMAKE_DL_LIBS})
endif()
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# The layers as the build sees them: a target compiles with the include paths
# of what it links, so each names only what its own files include, and what
# a library uses privately stays off its users' include paths. A stray
# <SDL.h> or <btBulletDynamicsCommon.h> in game/ then fails to compile
# (tests/layers_test.sh also catches the headers that sit on the system's
# own include path).

# What engine headers include: every user of the engine sees these.
add_library(td_engine_deps INTERFACE)
target_link_libraries(td_engine_deps INTERFACE
  glm::glm
  Threads::Threads)

# What only engine .cpp files include: Bullet, FFmpeg's headers, SQLite, stb.
add_library(td_engine_private_deps INTERFACE)
target_link_libraries(td_engine_private_deps INTERFACE
  PkgConfig::BULLET
  td_movie_headers
  PkgConfig::STB
  SQLite::SQLite3
  nlohmann_json::nlohmann_json)

# The window's side of the platform seam and app's window code: SDL and GL,
# the mixer, fonts and images (the window module, CMakeLists.txt).
add_library(td_window_deps INTERFACE)
target_link_libraries(td_window_deps INTERFACE
  SDL2::SDL2
  SDL2_ttf::SDL2_ttf
  SDL2_image::SDL2_image
  SDL2_mixer::SDL2_mixer
  PkgConfig::EPOXY
  PkgConfig::STB
  ZLIB::ZLIB)  # checksums of the UI's raster cache (engine/backend/RasterCache.cpp)

# The game's data files are JSON.
add_library(td_game_deps INTERFACE)
target_link_libraries(td_game_deps INTERFACE nlohmann_json::nlohmann_json)

# app/: the command line, the settings file, the scenario dump, and the
# window with its GL context and the player's devices.
add_library(td_app_deps INTERFACE)
target_link_libraries(td_app_deps INTERFACE
  CLI11::CLI11
  tomlplusplus::tomlplusplus
  nlohmann_json::nlohmann_json)
