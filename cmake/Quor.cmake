# Build helpers shared by every area.

# quor_add_test(<name> SOURCES ... [LIBS ...] [DISPLAY] [SERIAL])
# One GoogleTest binary; every test runs as its own CTest process. DISPLAY marks binaries that open
# windows or GL contexts on the X server (run under xvfb-run), so discovery waits until test time.
# SERIAL runs each test alone: for tests that drive another program's windows with synthetic keys
# on the shared X server, where other tests' windows would take the focus. Every test program takes
# its environment from testsupport/TestEnvironment.h.
function(quor_add_test name)
  if(NOT QUOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "DISPLAY;SERIAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_link_libraries(${name} PRIVATE quor_test_environment)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(props ENVIRONMENT "QUOR_BIN_DIR=${QUOR_BIN_DIR}")
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  # Listing a binary's tests can take far longer than CMake's 5 s on a loaded machine or under the
  # sanitizers, and a listing cut off fails the build or the run.
  if(T_DISPLAY)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES ${props})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES ${props})
  endif()
endfunction()

# quor_add_benchmark(<name> SOURCES ... [LIBS ...])
function(quor_add_benchmark name)
  if(NOT QUOR_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
endfunction()

# quor_add_resources(<target> <script.rc>)
# Compiles a resource script (platform/RESOURCES.md) into the program or module <target>: quor-rc checks
# it at build time (a bad script fails the build with file and line) and generates a source that
# carries the script, its headers and its binary files. Only executables and modules: a static
# library would drop the registration object.
function(quor_add_resources target script)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|MODULE_LIBRARY|SHARED_LIBRARY)$")
    message(FATAL_ERROR "quor_add_resources: ${target} is a ${type}; resources belong to a program or module")
  endif()
  get_target_property(previous ${target} QUOR_RESOURCE_SCRIPT)
  if(previous)
    message(FATAL_ERROR "quor_add_resources: ${target} already has its resources in ${previous}")
  endif()
  get_filename_component(script_path ${script} ABSOLUTE)
  set_target_properties(${target} PROPERTIES QUOR_RESOURCE_SCRIPT ${script_path})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND quor-rc ${script_path} ${output} ${output}.d
    DEPENDS quor-rc ${script_path}
    DEPFILE ${output}.d
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE quorplatform)
endfunction()

# quor_add_module(<name> SOURCES ... [LIBS ...] [RESOURCES script.rc] [NO_REGISTER])
# An in-process server: a plain <name>.so in the bin folder, hidden visibility, four exported entry
# points. After each build it is registered into the build tree's machine hive, so the built tree
# runs with no install step. NO_REGISTER is for fixtures that tests register themselves. RESOURCES
# compiles the module's resource script into it (quor_add_resources).
function(quor_add_module name)
  cmake_parse_arguments(M "NO_REGISTER" "RESOURCES" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${M_SOURCES})
  if(M_RESOURCES)
    quor_add_resources(${name} ${M_RESOURCES})
  endif()
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${M_LIBS} quorplatform)
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  # The equipment the program ships: every registered module of the modules folder outside its tests.
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/modules/" in_modules)
  if(NOT M_NO_REGISTER AND in_modules EQUAL 0 AND NOT CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests(/|$)")
    set_property(GLOBAL APPEND PROPERTY QUOR_EQUIPMENT_MODULES ${name})
  endif()
  if(NOT M_NO_REGISTER)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E env --unset=QUOR_REGISTRY_DIR $<TARGET_FILE:quor-regsvr> -s $<TARGET_FILE:${name}>
      COMMENT "Registering ${name}"
      VERBATIM)
    add_dependencies(${name} quor-regsvr)
  endif()
endfunction()
