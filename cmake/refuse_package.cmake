# Read by cpack in a build that is not configured for the package (see install.cmake).
message(FATAL_ERROR "This build is not configured for the Debian package (Debian's games layout, "
  "hardening flags). Build the package with tools/build-deb, or configure a build folder with "
  "-DGLOSSAVO_PACKAGE=ON -DCMAKE_INSTALL_PREFIX=/usr and run cpack there.")
