# Install rules and the Debian package.
#
#   bin/glossavo                          launcher: enters the data folder, runs the program
#   lib/glossavo/glossavo                 the program (its file name is the window title)
#   share/glossavo/*.png                  the four sprites, read from the working folder
#   share/applications/glossavo.desktop   menu entry
#   share/icons/hicolor/NxN/apps/glossavo.png
#
# Everything belongs to the component "glossavo"; tests, benchmarks and tools have no
# install rules, and the package is built from this component alone.

include(GNUInstallDirs)

set(GLOSSAVO_PROGRAM_DIR lib/glossavo)
set(GLOSSAVO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/glossavo)

install(TARGETS glossavo RUNTIME DESTINATION ${GLOSSAVO_PROGRAM_DIR} COMPONENT glossavo)

install(FILES
    assets/plan.png
    assets/子弹.png
    assets/guai1.png
    assets/guai2.png
  DESTINATION ${GLOSSAVO_DATA_DIR} COMPONENT glossavo)

# The launcher finds the program and the sprites relative to itself, so an install made
# with `cmake --install --prefix` elsewhere works as well as the package does.
file(RELATIVE_PATH GLOSSAVO_DATA_FROM_BIN
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${GLOSSAVO_DATA_DIR})
file(RELATIVE_PATH GLOSSAVO_PROGRAM_FROM_BIN
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${GLOSSAVO_PROGRAM_DIR}/glossavo)
configure_file(packaging/launcher.sh.in ${CMAKE_CURRENT_BINARY_DIR}/launcher/glossavo @ONLY)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/launcher/glossavo
  DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT glossavo)

install(FILES packaging/glossavo.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT glossavo)
foreach(size 64x64 128x128)
  install(FILES packaging/icons/${size}/glossavo.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps COMPONENT glossavo)
endforeach()

# --- Debian package: cd build && cpack -G DEB -----------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glossavo)
if(PROJECT_VERSION)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
else()
  set(CPACK_PACKAGE_VERSION 1.0.0)
endif()
set(CPACK_PACKAGE_VENDOR "Glossavo team")
set(CPACK_PACKAGE_CONTACT "Glossavo team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vocabulary game for Chinese-speaking learners of English")
set(CPACK_PACKAGE_DESCRIPTION "English words drift across a sunny sky and show their Chinese gloss\n\
under the pointer. In battle, enemies fall labelled with English words or\n\
Chinese glosses, and the ship fires the translation of the target word.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY glossavo)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_CURRENT_BINARY_DIR};${PROJECT_NAME};glossavo;/")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Glossavo team")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from dpkg-shlibdeps (package dpkg-dev); the fonts are loaded
# by name at run time, so they are listed by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The cairo plugin gives a native Wayland window its title bar (SDL loads libdecor at run time).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comic-neue, fonts-liberation2, fonts-wqy-microhei, libdecor-0-plugin-1-cairo")

include(CPack)
