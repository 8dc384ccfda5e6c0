# The Debian package "quor": `cpack -G DEB` in the build folder makes it from the installed tree
# (cmake/QuorInstall.cmake), below /usr. Its dependencies are what dpkg-shlibdeps finds the programs
# and modules link, and what they load by name, which no link shows: Qt's X11 platform plugin and
# Mesa's drivers. Its installation registers the modules and server programs into the installed
# machine hive; its removal takes the hive away.
set(CPACK_PACKAGE_NAME quor)
set(CPACK_PACKAGE_VENDOR Quandrel)
set(CPACK_PACKAGE_CONTACT "Quor maintainers <quor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Virtual training laboratory for hydraulics and its electrical control")
set(CPACK_PACKAGE_DESCRIPTION
  "Quor builds hydraulic circuits and their electrical control from equipment modules on a bench, and runs them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The installation's own steps see the staging folder as DESTDIR, which tells them that they do not
# run in the installed tree (the registration, QuorInstall.cmake); the prefix is then this one.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
# As distributions ship programs: their debugging information stays in the build.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")

set(quor_package_scripts ${CMAKE_BINARY_DIR}/install/package)
set(QUOR_INSTALLED_REGISTER ${CPACK_PACKAGING_INSTALL_PREFIX}/${QUOR_INSTALL_LIBEXECDIR}/quor-register)
set(QUOR_INSTALLED_HIVE_FOLDER ${CPACK_PACKAGING_INSTALL_PREFIX}/${QUOR_INSTALL_LIBDIR}/registry)
file(CONFIGURE OUTPUT ${quor_package_scripts}/postinst CONTENT [[#!/bin/sh
set -e
if [ "$1" = configure ]; then
  # A fresh hive: an upgrade's modules replace the registrations of those it had.
  rm -rf "@QUOR_INSTALLED_HIVE_FOLDER@"
  "@QUOR_INSTALLED_REGISTER@"
fi
]] @ONLY)
# Before the package's files go, so that their folder goes with them.
file(CONFIGURE OUTPUT ${quor_package_scripts}/prerm CONTENT [[#!/bin/sh
set -e
if [ "$1" = remove ]; then
  rm -rf "@QUOR_INSTALLED_HIVE_FOLDER@"
fi
]] @ONLY)
file(CHMOD ${quor_package_scripts}/postinst ${quor_package_scripts}/prerm
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${quor_package_scripts}/postinst ${quor_package_scripts}/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
