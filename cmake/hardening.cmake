# Hardening for the Debian package, as Debian builds its own: checked string and memory calls
# (_FORTIFY_SOURCE, which needs optimisation), a stack protector, a position-independent
# program, and relocations resolved at start-up then made read-only (relro, now).
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong
  -Wformat -Werror=format-security)
add_link_options(LINKER:-z,relro LINKER:-z,now)
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  message(WARNING "_FORTIFY_SOURCE needs optimisation: build the package as RelWithDebInfo or Release")
endif()
