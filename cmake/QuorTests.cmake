# Test helpers for families of equipment modules (testsupport/ holds the libraries they link).

# quor_add_valve_tests(<model> [NO_CUT_VIEW] [NO_DRAW] [CIRCUIT_MODEL] [SUPPORT <libs>...]
#                      CIRCUIT_MODULES <modules>...)
# The tests of a two-port hydraulic element (valves, meters, manifolds), from its tests folder. The
# model test (<model>ModelTest.cpp and, unless NO_CUT_VIEW, the cut-away view's KxCutView<name>Test.cpp)
# and, unless NO_DRAW, the drawing test (<model>DrawTest.cpp, in a headless OpenGL context) link the
# model's objects and the module's resources, so that texts and pictures are looked up as the module
# does, and play the element's lines with the valve tests' line. The circuit test
# (<model>CircuitTest.cpp) loads the built modules by ProgID from a private registry and runs them
# in the real calculator on a test clock; CIRCUIT_MODEL links the model's objects into it too.
# SUPPORT names further test libraries of the model and drawing tests.
function(quor_add_valve_tests model)
  if(NOT QUOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(V "NO_CUT_VIEW;NO_DRAW;CIRCUIT_MODEL" "" "SUPPORT;CIRCUIT_MODULES" ${ARGN})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR}/..)
  set(objects $<TARGET_OBJECTS:${model}Model>)
  set(libs quor_valve_testsupport ${V_SUPPORT} quorframework)
  set(sources ${model}ModelTest.cpp)
  if(NOT V_NO_CUT_VIEW)
    string(REGEX REPLACE "^Kx" "KxCutView" view ${model})
    list(APPEND sources ${view}Test.cpp)
  endif()
  quor_add_test(${model}_test SOURCES ${sources} ${objects} LIBS ${libs})
  set(modelled ${model}_test)
  if(NOT V_NO_DRAW)
    quor_add_test(${model}_draw_test SOURCES ${model}DrawTest.cpp ${objects} LIBS ${libs} DISPLAY)
    list(APPEND modelled ${model}_draw_test)
  endif()
  quor_add_test(${model}_circuit_test
    SOURCES ${model}CircuitTest.cpp
    LIBS quor_valve_testsupport quor_valve_circuit quorframework kxscalc)
  if(V_CIRCUIT_MODEL)
    target_sources(${model}_circuit_test PRIVATE ${objects})
    list(APPEND modelled ${model}_circuit_test)
  endif()
  foreach(test ${modelled})
    target_include_directories(${test} PRIVATE ${folder})
    quor_add_resources(${test} ${folder}/${model}.rc)
  endforeach()
  add_dependencies(${model}_circuit_test ${model} ${V_CIRCUIT_MODULES} quor-regsvr)
endfunction()
