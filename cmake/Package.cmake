# cpack -G DEB: a Debian package of what cmake --install lays out, under the
# configured prefix (configure with -DCMAKE_INSTALL_PREFIX=/usr for one).
set(VIPLA_PACKAGE_CONTACT "Vipla developers <vipla@localhost>" CACHE STRING "Maintainer of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vipla)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VIPLA_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "serpent arcade game with a drop-down console")
set(CPACK_PACKAGE_DESCRIPTION "Steer the serpent over a walled board, eat the food and keep clear of the
walls and of your own tail. Ten levels, six mazes, and an engine-style
console that every key and button runs its commands through. Plays by
keyboard on any layout, or by game controller.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from what the program links; the fonts it opens by path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")

include(CPack)
