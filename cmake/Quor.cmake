# Build helpers shared by every area.

# quor_add_test(<name> SOURCES ... [LIBS ...] [DISPLAY] [OWN_DISPLAY] [WINDOW_MANAGER] [SCREEN WxH])
# One GoogleTest binary; every test runs as its own CTest process. DISPLAY marks binaries that open
# windows or GL contexts on the X server (run under xvfb-run), so discovery waits until test time.
# OWN_DISPLAY (with DISPLAY) runs each test on a virtual X server of its own: for tests that move the
# pointer, press keys and need the focus, which other tests' windows on a shared server would take.
# They still run side by side. WINDOW_MANAGER (with OWN_DISPLAY) starts openbox on that server: stacking,
# focus and placement are then a window manager's, as for users. SCREEN (with OWN_DISPLAY) sizes that
# server's screen, 1280x1024 without. Every test program takes its environment from
# testsupport/TestEnvironment.h.
function(quor_add_test name)
  if(NOT QUOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "DISPLAY;OWN_DISPLAY;WINDOW_MANAGER" "SCREEN" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_link_libraries(${name} PRIVATE quor_test_environment)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # A test program: quor_add_resources gives it the test programs' shared copy of a script.
  set_property(TARGET ${name} PROPERTY QUOR_TEST ON)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(props ENVIRONMENT "QUOR_BIN_DIR=${QUOR_BIN_DIR}")
  if(T_OWN_DISPLAY)
    # Test discovery runs the program through the same launcher, which starts no server to list. A
    # launcher the build already has (the sanitizer build's) starts the program inside it.
    set(launcher ${CMAKE_BINARY_DIR}/tests/quor-own-display)
    if(T_WINDOW_MANAGER)
      list(APPEND launcher --window-manager)
    endif()
    if(T_SCREEN)
      list(APPEND launcher --screen=${T_SCREEN})
    endif()
    list(APPEND launcher ${CMAKE_CROSSCOMPILING_EMULATOR})
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
    add_dependencies(${name} quor-own-display)
    # They take the longest by far (a server, the program's parts, the calculator on the real clock):
    # started first, none of them is left running alone at the end of a run.
    list(APPEND props COST 100)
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
# library would drop the registration object. Test programs (quor_add_test) that carry the same
# script share one compiled copy of it, an object library: the program's script alone is several
# megabytes of data, which dozens of test programs would otherwise each compile.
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
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE quorplatform)
  get_target_property(test ${target} QUOR_TEST)
  if(NOT test)
    _quor_resource_source(${target} ${script_path} ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
    return()
  endif()
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${script_path})
  string(MAKE_C_IDENTIFIER "quor_test_resources_${relative}" shared)
  if(NOT TARGET ${shared})
    # In the folder of its first test program, with the flags of every test target
    # (quor_lighten_test_build).
    add_library(${shared} OBJECT)
    _quor_resource_source(${shared} ${script_path} ${CMAKE_CURRENT_BINARY_DIR}/${shared}.cpp)
    target_include_directories(${shared} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${shared} PRIVATE quorplatform)
  endif()
  target_link_libraries(${target} PRIVATE ${shared})
endfunction()

# The rule of quor_add_resources that generates <output> from <script> and compiles it into <target>.
function(_quor_resource_source target script output)
  add_custom_command(OUTPUT ${output}
    COMMAND quor-rc ${script} ${output} ${output}.d
    DEPENDS quor-rc ${script}
    DEPFILE ${output}.d
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  # The generated source reads one small header: a target's precompiled headers would cost it more
  # to load than the whole compile takes without them.
  set_source_files_properties(${output} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# quor_add_module(<name> SOURCES ... [LIBS ...] [RESOURCES script.rc] [NO_REGISTER])
# An in-process server: a plain <name>.so in the bin folder, hidden visibility, four exported entry
# points. After each build it is registered into the build tree's machine hive, so the built tree
# runs with no install step, and an installation registers it into its own (cmake/QuorInstall.cmake). NO_REGISTER is for fixtures that tests register themselves. RESOURCES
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
    # Registered at installation too (quor_install).
    set_property(TARGET ${name} PROPERTY QUOR_REGISTER MODULE)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E env --unset=QUOR_REGISTRY_DIR $<TARGET_FILE:quor-regsvr> -s $<TARGET_FILE:${name}>
      COMMENT "Registering ${name}"
      VERBATIM)
    add_dependencies(${name} quor-regsvr)
  endif()
endfunction()

# quor_lighten_test_build()
# Called once, after every folder is added: the test-only targets (those of every tests folder and of
# testsupport) compile for a short build, which is most of a clean one. Flags of the program, its
# modules and the benchmarks stay as they are.
# - Debug information is QUOR_TEST_DEBUG_FLAGS, line tables only (-g1) by default: a failing test's
#   backtrace keeps its files and lines, and the compile takes about a third less time than with full
#   debug information.
# - Optimization is QUOR_TEST_OPTIMIZE_FLAGS, -Og by default: the test programs' own code (GoogleTest's
#   macros and templates) compiles in about a quarter less time than at the build type's level, and
#   the program's code they drive is the program's libraries and modules, built as users build them.
# - No precompiled headers: measured on the test sources, loading GoogleTest's and Qt's headers
#   precompiled cost more processor time than parsing them (docs/building.md).
# - A target's sources compile together in CMake's unity sources of QUOR_TEST_UNITY_BATCH each
#   (_quor_test_unity_build), so that the headers and GoogleTest's templates are compiled once per
#   batch, not once per small source.
# - Linking with lld where it is installed, which links the many test programs in a fraction of the
#   default linker's time.
set(QUOR_TEST_UNITY_BATCH 8 CACHE STRING
  "Sources of a test target compiled together (1: each on its own)")
set(QUOR_TEST_DEBUG_FLAGS -g1 CACHE STRING
  "Debug information of the test targets (empty: the build type's)")
set_property(CACHE QUOR_TEST_DEBUG_FLAGS PROPERTY STRINGS -g0 -g1 -g "")
set(QUOR_TEST_OPTIMIZE_FLAGS -Og CACHE STRING
  "Optimization of the test targets (empty: the build type's)")
set_property(CACHE QUOR_TEST_OPTIMIZE_FLAGS PROPERTY STRINGS -O0 -Og -O1 -O2 "")

# _quor_test_unity_build(<target>)
# A test target of two sources or more compiles them in CMake's own unity sources of
# QUOR_TEST_UNITY_BATCH each, in the order the target lists them. AUTOMOC still scans the real
# sources, so a test may declare a Q_OBJECT class and include its .moc. CMake leaves out of the batches
# the sources marked SKIP_UNITY_BUILD_INCLUSION and those with compile options, definitions or include
# folders of their own; a target whose UNITY_BUILD is set is left as it is. A target of one source
# keeps it as it is: its unity source would compile the same code, but name the source by its
# absolute path, which a compiler cache in another clone could not reuse.
# Two sources of one batch that define the same file-local name fail the build ("redefinition"):
# share the name from a header, rename one, or keep its file-local names in a namespace of the
# source's own, as the bench tests do (benchtest::bench_<name>).
function(_quor_test_unity_build target)
  get_target_property(unity ${target} UNITY_BUILD)
  if(QUOR_TEST_UNITY_BATCH LESS 2 OR NOT unity STREQUAL "unity-NOTFOUND")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  list(LENGTH sources count)
  if(count LESS 2)
    return()
  endif()
  # A source's file-local types are no longer the main file's in a unity source, where GCC would
  # warn about every class of the source that holds one; sources compiled alone keep the warning.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
    UNITY_BUILD_BATCH_SIZE ${QUOR_TEST_UNITY_BATCH}
    UNITY_BUILD_CODE_BEFORE_INCLUDE "#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"")
endfunction()

# quor_unity_sources(<target> <batch>)
# For the program's targets (quor_batch_program_sources): the target's sources of the source tree
# compile together in unity sources of about <batch> each.
# Stable batches: the sources are taken in order of their path, a folder's apart from another's, and
# once a batch holds half of <batch> it ends after a source whose path hashes to a multiple of <batch>
# (or at twice <batch>). A source added, removed or renamed changes its own batch, at most the next
# few, and none beyond the next such source, so the rest keep their cache entries and no new pairs of
# sources meet. A batch of one compiles as the source itself.
# Sources compile on their own that the unity source could not stand for: generated ones, those
# outside the tree, those marked SKIP_UNITY_BUILD_INCLUSION, and those with compile properties of
# their own (COMPILE_OPTIONS, COMPILE_DEFINITIONS, COMPILE_FLAGS, INCLUDE_DIRECTORIES,
# SKIP_PRECOMPILE_HEADERS), as CMake's UNITY_BUILD does too.
# Not CMake's UNITY_BUILD: its unity sources include every source by its absolute path, so that the
# compiler cache, which hashes a source's text, could not reuse them from a clone in another folder.
# These include them by their path within the tree (an include folder of the target).
# Two sources of one batch that define the same file-local name fail the build: rename one, mark one
# SKIP_UNITY_BUILD_INCLUSION, or set the target's UNITY_BUILD OFF (which keeps the target out).
function(quor_unity_sources target batch)
  get_target_property(unity ${target} UNITY_BUILD)
  if(batch LESS 2 OR NOT unity STREQUAL "unity-NOTFOUND")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(own_properties COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
    SKIP_PRECOMPILE_HEADERS SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY)
  set(kept)
  set(batched)
  foreach(source ${sources})
    set(relative "")
    if(NOT source MATCHES "^\\$<" AND source MATCHES "\\.(cpp|cc|cxx)$")
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
      string(FIND "${path}" "${CMAKE_BINARY_DIR}/" generated)
      if(relative MATCHES "^\\.\\./" OR generated EQUAL 0)
        set(relative "")
      endif()
      foreach(property ${own_properties})
        # By its absolute path: a relative one would be taken from the calling folder.
        get_source_file_property(value ${path} DIRECTORY ${folder} ${property})
        if(value AND NOT value STREQUAL "NOTFOUND")
          set(relative "")
        endif()
      endforeach()
    endif()
    if(relative)
      list(APPEND batched ${relative})
    else()
      list(APPEND kept ${source})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  # AUTOMOC finds a source's Qt objects in the header beside it only while the source is the
  # target's: such headers stay, to be scanned (a header compiles to nothing).
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc)
    foreach(relative ${batched})
      string(REGEX REPLACE "\\.[^.]*$" ".h" header "${PROJECT_SOURCE_DIR}/${relative}")
      if(EXISTS ${header})
        list(APPEND kept ${header})
      endif()
    endforeach()
  endif()
  list(SORT batched)
  math(EXPR longest "${batch} * 2")
  math(EXPR shortest "${batch} / 2")
  set(group)
  set(group_folder "")
  set(made FALSE)
  list(APPEND batched "") # the end: closes the last batch
  foreach(relative IN LISTS batched)
    get_filename_component(source_folder "${relative}" DIRECTORY)
    if(group AND (relative STREQUAL "" OR NOT source_folder STREQUAL group_folder))
      _quor_unity_batch(${target} group kept made)
    endif()
    if(relative STREQUAL "")
      break()
    endif()
    list(APPEND group ${relative})
    set(group_folder "${source_folder}")
    string(MD5 hash "${relative}")
    string(SUBSTRING "${hash}" 0 7 hash)
    math(EXPR cut "0x${hash} % ${batch}")
    list(LENGTH group taken)
    if((cut EQUAL 0 AND NOT taken LESS shortest) OR NOT taken LESS longest)
      _quor_unity_batch(${target} group kept made)
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
  if(made)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# One batch of quor_unity_sources: a unity source named after its first source, or the source itself.
function(_quor_unity_batch target group_var kept_var made_var)
  set(group ${${group_var}})
  list(LENGTH group size)
  if(size EQUAL 1)
    set(${kept_var} ${${kept_var}} ${PROJECT_SOURCE_DIR}/${group} PARENT_SCOPE)
  else()
    # A source's file-local types are no longer the main file's in a unity source, where GCC would
    # warn about every class of the source that holds one; sources compiled alone keep the warning.
    set(content "// Generated: sources of ${target} compiled together.\n")
    string(APPEND content "#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"\n")
    foreach(relative ${group})
      string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    list(GET group 0 first)
    string(MAKE_C_IDENTIFIER "${first}" name)
    set(unity ${CMAKE_BINARY_DIR}/quor-unity/${target}/${name}.cpp)
    file(CONFIGURE OUTPUT ${unity} CONTENT "${content}")
    set(${kept_var} ${${kept_var}} ${unity} PARENT_SCOPE)
    set(${made_var} TRUE PARENT_SCOPE)
  endif()
  set(${group_var} "" PARENT_SCOPE)
endfunction()

# _quor_compiled_targets(<tests_var> <program_var>)
# The targets of every folder that compile sources: those of the tests (every tests folder and
# testsupport) and those of the program (its libraries, modules and programs; not the benchmarks).
function(_quor_compiled_targets tests_var program_var)
  set(tests)
  set(program)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    # Relative, so that a clone in a folder named tests is not all tests.
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
    if(relative MATCHES "(^|/)tests(/|$)" OR relative STREQUAL "testsupport")
      set(side tests)
    elseif(relative MATCHES "(^|/)benchmarks(/|$)")
      continue()
    else()
      set(side program)
    endif()
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        list(APPEND ${side} ${target})
      endif()
    endforeach()
  endwhile()
  set(${tests_var} ${tests} PARENT_SCOPE)
  set(${program_var} ${program} PARENT_SCOPE)
endfunction()

# quor_batch_program_sources()
# Called once, after every folder is added: with QUOR_UNITY_BUILD on, the sources of each of the
# program's targets (libraries, modules, programs) compile together in unity sources of about
# QUOR_UNITY_BATCH (quor_unity_sources), so that the framework's and Qt's headers are compiled once per
# batch, not once per source. Only the grouping changes: flags and warnings stay as users build them.
# A target opts out with its UNITY_BUILD property set OFF.
option(QUOR_UNITY_BUILD "Compile the program's and modules' sources together in batches" ON)
set(QUOR_UNITY_BATCH 8 CACHE STRING
  "Sources of a program or module target compiled together, on average (with QUOR_UNITY_BUILD)")
function(quor_batch_program_sources)
  if(NOT QUOR_UNITY_BUILD)
    return()
  endif()
  _quor_compiled_targets(tests program)
  foreach(target ${program})
    quor_unity_sources(${target} ${QUOR_UNITY_BATCH})
  endforeach()
endfunction()

find_program(QUOR_LLD ld.lld)
function(quor_lighten_test_build)
  if(NOT QUOR_BUILD_TESTS)
    return()
  endif()
  _quor_compiled_targets(tests program)
  foreach(target ${tests})
    get_target_property(type ${target} TYPE)
    target_compile_options(${target} PRIVATE ${QUOR_TEST_OPTIMIZE_FLAGS} ${QUOR_TEST_DEBUG_FLAGS})
    _quor_test_unity_build(${target})
    if(QUOR_LLD AND NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY)$")
      target_link_options(${target} PRIVATE -fuse-ld=lld)
    endif()
  endforeach()
endfunction()
