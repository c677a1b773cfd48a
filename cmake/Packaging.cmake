# Debian package of the program: `cpack -G DEB` in a build directory, after
# building. Installs under /usr like any Debian package; everything else
# comes from the project's install rules.

set(CPACK_PACKAGE_NAME ruvello)
set(CPACK_PACKAGE_VENDOR "Ruvello developers")
set(CPACK_PACKAGE_CONTACT "Ruvello developers <developers@ruvello.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Broken by hand: dpkg shows the lines as they are.
set(CPACK_PACKAGE_DESCRIPTION "\
Ruvello converts lengths between a full-size prototype and the model-railway
scales Z, N, TT, H0, 0, 1 and G, in both directions, and prototype speeds in
km/h into the speeds in cm/s at which models must run to look true to scale.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the Qt and C++ libraries the program links. What Qt
# loads at run time is unseen by the linker: the platform plugin. The
# pictures are PNGs drawn when building, so SVG support is not needed. The
# windows stand Liberation Sans in for the font they were designed with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build/" "/\\.cache/")

include(CPack)
