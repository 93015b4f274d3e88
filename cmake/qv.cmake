# Helpers shared by every directory: tests and suite component plugins.

# qv_add_test(NAME tst_x SOURCES a.cpp ... LIBS lib ... [DBUS])
# One QtTest executable, registered with CTest. DBUS runs it under its own session bus.
function(qv_add_test)
  cmake_parse_arguments(T "DBUS" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE
      QV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
      QV_COMPONENT_BUILD_DIR="${QV_COMPONENT_DIR}"
      QV_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if(T_DBUS)
    add_test(NAME ${T_NAME} COMMAND dbus-run-session -- $<TARGET_FILE:${T_NAME}>)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QV_COMPONENT_DIR=${QV_COMPONENT_DIR}"
      TIMEOUT 300)
endfunction()

# qv_add_component(NAME QAVLogin SOURCES ... LIBS ...)
# A suite stand-in: a Qt plugin whose JSON metadata lists its ProgIDs.
function(qv_add_component)
  cmake_parse_arguments(C "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${C_NAME} MODULE ${C_SOURCES})
  target_link_libraries(${C_NAME} PRIVATE qv_com ${C_LIBS})
  set_target_properties(${C_NAME} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${QV_COMPONENT_DIR}
      PREFIX "")
  set_property(GLOBAL APPEND PROPERTY QV_COMPONENTS ${C_NAME})
  install(TARGETS ${C_NAME} LIBRARY DESTINATION bin/components)
endfunction()
