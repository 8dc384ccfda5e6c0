# The installed tree and its package.
#
# The layout, below the prefix:
#   bin/                  the programs a user starts (QUOR_USER_PROGRAM): Quor and its help program
#   lib/quor/             the platform library, the modules and the libraries they load by name, and
#                         registry/machine.reg, the machine hive that the installation's registering
#                         run writes (the platform looks for it beside its library; in the package
#                         registry/ is a link to /var/lib/quor, cmake/QuorPackage.cmake)
#   libexec/quor/         the programs Quor starts (the stopwatch, the instrument and acquisition
#                         servers, the calculator stand-in, the registration program); a program of a
#                         subfolder of the bin folder goes to the same subfolder here (the tour
#                         player's tours/)
#   share/quor/           the data: the help pages, the examples, the stopwatch's language pack
#                         (languages/), the tours' scripts (tours/)
#   share/applications/, share/mime/packages/, share/icons/hicolor/, share/metainfo/: the desktop's
#                         entry (its Exec names the installed program by its path), bench file type,
#                         icons and AppStream file
#   share/man/man1/, share/doc/quor/: the manual pages, the copyright file and the changelog
#   share/lintian/overrides/quor: what Debian's package check is told to pass over
# Private folders keep fixed names: the programs find one another and their data by these relative
# paths (framework/app/KxApp.cpp), whatever GNUInstallDirs would choose for a distribution's libraries.
# Nothing of the tests is installed: only the targets of folders outside tests/, testsupport/ and
# benchmarks/, and of those none marked QUOR_NO_INSTALL (the build's own tools).
include(GNUInstallDirs)
set(QUOR_INSTALL_LIBDIR lib/quor)
set(QUOR_INSTALL_LIBEXECDIR libexec/quor)
set(QUOR_INSTALL_DATADIR share/quor)

# quor_register_program(<target> [NO_DISPLAY])
# A server program that registers itself with "-RegServer": after each build into the build tree's
# hive, and at installation into the installed tree's (QUOR_REGISTER). NO_DISPLAY: the run is given no
# X display, so that it cannot depend on one.
function(quor_register_program target)
  cmake_parse_arguments(R "NO_DISPLAY" "" "" ${ARGN})
  set(unset --unset=QUOR_REGISTRY_DIR)
  if(R_NO_DISPLAY)
    list(APPEND unset --unset=DISPLAY)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env ${unset} $<TARGET_FILE:${target}> -RegServer
    COMMENT "Registering ${target}"
    VERBATIM)
  set_property(TARGET ${target} PROPERTY QUOR_REGISTER PROGRAM)
endfunction()

# The folder below the prefix where a program or library of the build goes.
function(_quor_install_folder target folder_var)
  get_target_property(type ${target} TYPE)
  get_target_property(user ${target} QUOR_USER_PROGRAM)
  if(NOT type STREQUAL "EXECUTABLE")
    set(${folder_var} ${QUOR_INSTALL_LIBDIR} PARENT_SCOPE)
  elseif(user)
    set(${folder_var} ${CMAKE_INSTALL_BINDIR} PARENT_SCOPE)
  else()
    get_target_property(output ${target} RUNTIME_OUTPUT_DIRECTORY)
    file(RELATIVE_PATH below ${QUOR_BIN_DIR} ${output})
    if(below)
      set(${folder_var} ${QUOR_INSTALL_LIBEXECDIR}/${below} PARENT_SCOPE)
    else()
      set(${folder_var} ${QUOR_INSTALL_LIBEXECDIR} PARENT_SCOPE)
    endif()
  endif()
endfunction()

# quor_install()
# Called once, after every folder is added: installs the program's programs, libraries and modules
# with run paths relative to their own folder, and the registering script that fills the installed
# tree's machine hive, run at the end of an installation into a prefix. A staged installation
# (DESTDIR, as the package is built) is not registered: its modules would be registered under the
# staging folder's paths; the package registers them as it is installed (QUOR_PACKAGE_SCRIPTS).
function(quor_install)
  _quor_compiled_targets(tests program)
  set(modules)
  set(programs)
  foreach(target ${program})
    get_target_property(type ${target} TYPE)
    get_target_property(tool ${target} QUOR_NO_INSTALL)
    if(tool OR NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    _quor_install_folder(${target} folder)
    file(RELATIVE_PATH to_libraries /${folder} /${QUOR_INSTALL_LIBDIR})
    if(to_libraries)
      set(run_path "$ORIGIN/${to_libraries}")
    else()
      set(run_path "$ORIGIN")
    endif()
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${run_path}")
    install(TARGETS ${target} RUNTIME DESTINATION ${folder} LIBRARY DESTINATION ${folder})
    get_target_property(register ${target} QUOR_REGISTER)
    get_target_property(name ${target} OUTPUT_NAME)
    if(NOT name)
      set(name ${target})
    endif()
    get_target_property(prefix ${target} PREFIX)
    if(type STREQUAL "MODULE_LIBRARY" AND register STREQUAL "MODULE")
      list(APPEND modules "${folder}/${prefix}${name}.so")
    elseif(register STREQUAL "PROGRAM")
      list(APPEND programs "${folder}/${name}")
    endif()
  endforeach()
  list(JOIN modules " " QUOR_REGISTER_MODULES)
  list(JOIN programs " " QUOR_REGISTER_PROGRAMS)
  file(RELATIVE_PATH QUOR_REGISTER_PREFIX_FROM_SCRIPT /${QUOR_INSTALL_LIBEXECDIR} /)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/quor-register.in ${CMAKE_BINARY_DIR}/install/quor-register @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/install/quor-register DESTINATION ${QUOR_INSTALL_LIBEXECDIR})
  # The programs of libexec/quor start the help program beside themselves, as Quor does from bin/.
  file(RELATIVE_PATH help_from_helpers /${QUOR_INSTALL_LIBEXECDIR} /${CMAKE_INSTALL_BINDIR}/QuorHelp)
  install(CODE "file(CREATE_LINK ${help_from_helpers}
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUOR_INSTALL_LIBEXECDIR}/QuorHelp\" SYMBOLIC)")

  # The desktop's entry, the bench file type, the icons, the AppStream file and the manual pages.
  install(FILES ${PROJECT_SOURCE_DIR}/workbench/desktop/quor.xml
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages)
  install(FILES ${PROJECT_SOURCE_DIR}/workbench/desktop/quor.svg
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
  # Rendered from quor.svg (rsvg-convert -w N -h N), but for 32 and 128, which are drawn for their size.
  foreach(size 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/workbench/desktop/quor-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps RENAME quor.png)
  endforeach()
  find_program(QUOR_GZIP gzip REQUIRED)
  string(TIMESTAMP QUOR_RELEASE_DATE "%Y-%m-%d" UTC)
  set(QUOR_SCREENSHOT_URL "" CACHE STRING
    "Where the software centres fetch the screenshot from (AppStream takes a web address only); empty: none")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/QuorInstallDesktop.cmake.in
    ${CMAKE_BINARY_DIR}/install/QuorInstallDesktop.cmake @ONLY)
  install(SCRIPT ${CMAKE_BINARY_DIR}/install/QuorInstallDesktop.cmake)
  # What Debian asks of every package's documentation folder (cmake/QuorPackage.cmake gives them
  # their content).
  install(FILES ${CMAKE_BINARY_DIR}/install/copyright ${CMAKE_BINARY_DIR}/install/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/quor)
  # What the package check (lintian) is to pass over, and why.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME quor)

  # Last: every registered file is in place.
  install(CODE "
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
      execute_process(COMMAND \"\${CMAKE_INSTALL_PREFIX}/${QUOR_INSTALL_LIBEXECDIR}/quor-register\"
        RESULT_VARIABLE registered)
      if(NOT registered EQUAL 0)
        message(FATAL_ERROR \"Registering the installed modules and programs failed\")
      endif()
    else()
      message(STATUS \"A staged installation is registered as its package is installed\")
    endif()")
endfunction()
