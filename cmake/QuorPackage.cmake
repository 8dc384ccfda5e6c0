# The Debian package "quor": `cpack -G DEB` in the build folder makes it from the installed tree
# (cmake/QuorInstall.cmake), below /usr. Its dependencies are what dpkg-shlibdeps finds the programs
# and modules link, and what they load by name, which no link shows: Qt's X11 platform plugin and
# Mesa's drivers. Its installation registers the modules and server programs into the machine hive,
# which, being made at installation, lives where generated state does, /var/lib/quor, linked from
# the folder where the platform looks for it: the files dpkg tracks are all the package's own. Its
# removal takes the hive away.
set(CPACK_PACKAGE_NAME quor)
set(CPACK_PACKAGE_VENDOR Quandrel)
set(QUOR_CONTACT_ADDRESS quor@quandrel.example)
set(CPACK_PACKAGE_CONTACT "Quor maintainers <${QUOR_CONTACT_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Virtual training laboratory for hydraulics and its electrical control")
# Debian's lines are at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "Quor builds hydraulic circuits and their electrical control from equipment
modules on a bench in a 3-D room, and runs them: gauges read the pressure,
cylinders extend, lamps light. Help pages and example benches come with it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The installation's own steps see the staging folder as DESTDIR, which tells them that they do not
# run in the installed tree (the registration, QuorInstall.cmake); the prefix is then this one.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
# As distributions ship programs: their debugging information stays in the build.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The package's own revision of this version, as Debian numbers a packaged program's.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libgl1-mesa-dri")
# The help window's Open in Browser hands the page to xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, xdg-utils")

# The documentation folder's copyright file and changelog (installed by QuorInstall.cmake).
set(QUOR_CONTACT "${CPACK_PACKAGE_CONTACT}")
set(QUOR_PACKAGE_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
string(TIMESTAMP QUOR_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/install/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian ${CMAKE_BINARY_DIR}/install/changelog.Debian
  @ONLY)
execute_process(COMMAND ${QUOR_GZIP} -9 -n -f -k ${CMAKE_BINARY_DIR}/install/changelog.Debian
  COMMAND_ERROR_IS_FATAL ANY)

set(quor_package_scripts ${CMAKE_BINARY_DIR}/install/package)
set(QUOR_INSTALLED_REGISTER ${CPACK_PACKAGING_INSTALL_PREFIX}/${QUOR_INSTALL_LIBEXECDIR}/quor-register)
set(QUOR_INSTALLED_HIVE_LINK ${CPACK_PACKAGING_INSTALL_PREFIX}/${QUOR_INSTALL_LIBDIR}/registry)
set(QUOR_INSTALLED_HIVE_FOLDER /var/lib/quor)
file(CONFIGURE OUTPUT ${quor_package_scripts}/postinst CONTENT [[#!/bin/sh
set -e
if [ "$1" = configure ]; then
  # A fresh hive: an upgrade's modules replace the registrations of those it had.
  rm -f "@QUOR_INSTALLED_HIVE_FOLDER@"/machine.reg "@QUOR_INSTALLED_HIVE_FOLDER@"/machine.reg.*
  "@QUOR_INSTALLED_REGISTER@"
fi
]] @ONLY)
# Before the package's files go, so that the hive's folder goes with them.
file(CONFIGURE OUTPUT ${quor_package_scripts}/prerm CONTENT [[#!/bin/sh
set -e
if [ "$1" = remove ]; then
  rm -f "@QUOR_INSTALLED_HIVE_FOLDER@"/machine.reg "@QUOR_INSTALLED_HIVE_FOLDER@"/machine.reg.*
fi
]] @ONLY)
# The package's own, so that CPack adds none: its libraries are private, below lib/quor/, where
# ldconfig never looks.
file(CONFIGURE OUTPUT ${quor_package_scripts}/postrm CONTENT [[#!/bin/sh
set -e
if [ "$1" = purge ]; then
  rm -rf "@QUOR_INSTALLED_HIVE_FOLDER@"
fi
]] @ONLY)
file(CHMOD ${quor_package_scripts}/postinst ${quor_package_scripts}/prerm ${quor_package_scripts}/postrm
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${quor_package_scripts}/postinst ${quor_package_scripts}/prerm ${quor_package_scripts}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# In the staged tree, before it is packed: the hive's folder is the link to /var/lib/quor.
file(CONFIGURE OUTPUT ${quor_package_scripts}/hive-link.cmake CONTENT [[
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
file(MAKE_DIRECTORY "${stage}@QUOR_INSTALLED_HIVE_FOLDER@")
file(REMOVE_RECURSE "${stage}@QUOR_INSTALLED_HIVE_LINK@")
file(CREATE_LINK "@QUOR_INSTALLED_HIVE_FOLDER@" "${stage}@QUOR_INSTALLED_HIVE_LINK@" SYMBOLIC)
]] @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${quor_package_scripts}/hive-link.cmake)
include(CPack)
