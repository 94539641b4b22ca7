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
# Debian's BulletConfig.cmake is broken: use pkg-config.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

add_library(td_engine_deps INTERFACE)
target_link_libraries(td_engine_deps INTERFACE
  glm::glm
  nlohmann_json::nlohmann_json
  SQLite::SQLite3
  Threads::Threads)

# Libraries that only engine .cpp files include; game/ sees engine interfaces.
add_library(td_engine_private_deps INTERFACE)
target_link_libraries(td_engine_private_deps INTERFACE
  SDL2::SDL2
  SDL2_ttf::SDL2_ttf
  SDL2_image::SDL2_image
  SDL2_mixer::SDL2_mixer
  PkgConfig::BULLET
  PkgConfig::EPOXY
  PkgConfig::FFMPEG
  PkgConfig::STB
  tomlplusplus::tomlplusplus)
target_link_libraries(td_engine_deps INTERFACE td_engine_private_deps)

add_library(td_game_deps INTERFACE)
target_link_libraries(td_game_deps INTERFACE nlohmann_json::nlohmann_json)

add_library(td_app_deps INTERFACE)
target_link_libraries(td_app_deps INTERFACE CLI11::CLI11 tomlplusplus::tomlplusplus)
