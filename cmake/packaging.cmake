# What `cmake --install` puts beside the programs, and the Debian package CPack builds
# from it: cpack -G DEB --config build/<preset>/CPackConfig.cmake

# Every man/*.1 is the page of the program of its name; it is installed compressed, as
# Debian keeps its man pages.
file(GLOB man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
set(compressed_man_pages "")
foreach(page ${man_pages})
  get_filename_component(page_name ${page} NAME)
  set(compressed ${PROJECT_BINARY_DIR}/man/${page_name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND sh -c "gzip -9nc '${page}' > '${compressed}'"
    DEPENDS ${page} VERBATIM)
  list(APPEND compressed_man_pages ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${compressed_man_pages})
install(FILES ${compressed_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(ORBITDESK_PACKAGE_MAINTAINER "orbitdesk developers"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbitdesk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "satellite tracker for amateur-radio stations")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "orbitdesk computes where satellites are as seen from a ground station:
azimuth, elevation, range, height, the sub-satellite point, the orbit
number and the Doppler shift of the beacon. It prints predictions for one
satellite to the screen, a printer or a file, and tracks up to 20
satellites in realtime as a table or on a world map, in an 80 x 25
terminal. orbitdesk-elements lists and builds its element and station
files.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORBITDESK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link decide the dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The print library is loaded when a print queue is first used, not linked: it is named
# here, as the links no longer name it (every function it calls is older than 2.3).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2 (>= 2.3)")
# Printing to a queue needs a print server, here or on the network.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")
include(CPack)
