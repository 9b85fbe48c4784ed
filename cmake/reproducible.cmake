# For the Debian package: the program must not depend on where it was built. The folders of the
# sources and of the build are named in the debug data (and through it in the build ID that the
# linker computes over the whole program) and in __FILE__; they are mapped to fixed names. The
# build folder is mapped to a name of its own: when it lies inside the source folder, its longer
# prefix must win, and GCC tries the mapping given last first.
add_compile_options(
  "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=/usr/src/glossavo"
  "-ffile-prefix-map=${CMAKE_BINARY_DIR}=/usr/src/glossavo/build")
