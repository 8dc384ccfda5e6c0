# The one build call of an equipment module (modules/README.md lists them).

# quor_add_equipment(<model> [MODEL sources...] [COM source] [RESOURCES script.rc] [LIBS ...])
# Called from the module's folder. MODEL: the model's sources, compiled once as the OBJECT library
# <model>Model (hidden visibility, linked to quorframework) and linked into the module and into its
# tests, which drive the model directly. COM: the source of the module's COM object, by default
# KxCom<model without "Kx">.cpp. RESOURCES: the resource script, by default <model>.rc. LIBS: what
# the module links besides quorframework (a family's library). The module is registered into the
# build tree's machine hive after each build (quor_add_module), and its tests/ folder, if it has one,
# is added when tests are built.
function(quor_add_equipment model)
  cmake_parse_arguments(E "" "COM;RESOURCES" "MODEL;LIBS" ${ARGN})
  if(E_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quor_add_equipment(${model}): unknown arguments ${E_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT E_COM)
    string(REGEX REPLACE "^Kx" "KxCom" E_COM ${model})
    set(E_COM ${E_COM}.cpp)
  endif()
  if(NOT E_RESOURCES)
    set(E_RESOURCES ${model}.rc)
  endif()
  set(sources ${E_COM})
  if(E_MODEL)
    add_library(${model}Model OBJECT ${E_MODEL})
    set_target_properties(${model}Model PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${model}Model PUBLIC quorframework)
    list(APPEND sources $<TARGET_OBJECTS:${model}Model>)
  endif()
  quor_add_module(${model}
    SOURCES ${sources}
    LIBS ${E_LIBS} quorframework
    RESOURCES ${E_RESOURCES})
  if(QUOR_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
    add_subdirectory(tests)
  endif()
endfunction()
