# tolvane_add_test(<name> SOURCES <files> LIBS <targets> [LABEL unit|e2e])
# One Qt Test program per area. Tests run in the run folder (pictures resolve), unit
# tests on the offscreen platform, each with a settings scope and a cache folder of its own.
function(tolvane_add_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt5::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE TOLVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             TOLVANE_RUN_DIR="${RUN_DIR}")
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${RUN_DIR})
  set(env "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/tests/config/${name}"
          "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/tests/cache/${name}")
  if(T_LABEL STREQUAL "unit")
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()
