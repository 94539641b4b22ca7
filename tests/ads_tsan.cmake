# The ad networks' cross-thread path under ThreadSanitizer. TSan does not mix
# with the suite's ASan, so it is a small executable of its own, built from
# the few sources the ad manager needs.
set(_root ${CMAKE_SOURCE_DIR})
file(GLOB _tsan_sources CONFIGURE_DEPENDS
  ${_root}/engine/core/*.cpp
  ${_root}/engine/ui/*.cpp
  ${_root}/engine/platform/ads/*.cpp)
list(APPEND _tsan_sources
  ${_root}/engine/platform/MemoryKeyStore.cpp
  ${_root}/game/ads/AdsManagerVN.cpp
  ${_root}/game/ads/AdsSettings.cpp
  ${_root}/game/state/GameConstantLocal.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/game/ads_thread_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/ads_platform_test.cpp)
add_executable(ads_tsan_tests ${_tsan_sources})
target_include_directories(ads_tsan_tests PRIVATE ${_root})
target_compile_options(ads_tsan_tests PRIVATE -fsanitize=thread -fno-omit-frame-pointer -Wall -Wextra)
target_link_options(ads_tsan_tests PRIVATE -fsanitize=thread)
target_link_libraries(ads_tsan_tests PRIVATE glm::glm Threads::Threads GTest::gtest GTest::gtest_main)
add_test(NAME ads.tsan COMMAND ads_tsan_tests)
set_tests_properties(ads.tsan PROPERTIES ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:exitcode=66")
