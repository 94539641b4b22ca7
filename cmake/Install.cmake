# cmake --install puts the game, its data, a desktop entry and an icon under
# the prefix; the installed binary finds its data in ../share/transit-driver.
include(GNUInstallDirs)
install(TARGETS transit-driver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS transit-driver-window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/transit-driver)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/transit-driver)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/transit-driver.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icon is the game's data too: the window wears it.
install(FILES ${CMAKE_SOURCE_DIR}/data/transit-driver.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
