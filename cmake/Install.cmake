# Installing the game: the program in bin/, its assets in share/sirens/assets (where the program
# looks for them, beside its own folder), a desktop entry and an icon. No path of this build is
# baked into the program, so `cmake --install build --prefix DIR` gives a game that runs from
# anywhere, and so does a copy of the build folder's program with an assets folder beside it.
include(GNUInstallDirs)

# In the build tree the program finds the assets through a link beside it.
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets SYMBOLIC)

install(TARGETS sirens RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/sirens/assets)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/sirens.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/Icons/sirens.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

# The installed game plays a round started from another folder.
if(BUILD_TESTING)
  add_test(NAME install_runs_anywhere
           COMMAND ${CMAKE_SOURCE_DIR}/tests/app/install.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install_runs_anywhere PROPERTIES TIMEOUT 300)
endif()
