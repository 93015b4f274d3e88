# Helpers shared by every directory: library include roots, tests and suite component plugins.

# Layers: app -> homepage -> analysis -> framework -> platform; suite/ sees only platform/ and
# suite/common. Headers are included from the repository root ("platform/data/recordset.h"), but
# there is no include path to the repository root itself: each library exposes only its own folder,
# through a root of its own in the build tree that links just that folder. A target therefore finds
# the headers of the libraries it links and nothing else, and an include against the layers fails
# to compile. Every file of the folder is visible; nothing is registered per file.

# qv_expose_folders(dir ...): gives every library and plugin defined under the directories its
# include root (called once, after the directories are added). A library exposes its folder to what
# links it; a plugin or program only to itself.
function(qv_expose_folders)
  foreach(dir ${ARGN})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      get_target_property(source_dir ${t} SOURCE_DIR)
      file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${source_dir})
      set(root ${CMAKE_BINARY_DIR}/include/${t})
      get_filename_component(parent ${root}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${source_dir} ${root}/${folder} SYMBOLIC)
      if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "STATIC_LIBRARY")
        target_include_directories(${t} PUBLIC ${root})
      else()
        target_include_directories(${t} PRIVATE ${root})
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    if(subdirs)
      qv_expose_folders(${subdirs})
    endif()
  endforeach()
endfunction()

# The console's libraries, which nothing under suite/ may link.
set(QV_CONSOLE_LIBRARIES qv_framework qv_analysis qv_homepage)

# Fails the configuration when a target under suite/ links a console library.
function(qv_check_suite_layer dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(libs ${t} LINK_LIBRARIES)
    foreach(lib ${libs})
      if(lib IN_LIST QV_CONSOLE_LIBRARIES)
        message(FATAL_ERROR "${t} (suite/) links ${lib}: the suite depends only on platform/ and suite/common")
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    qv_check_suite_layer(${sub})
  endforeach()
endfunction()

# qv_add_test(NAME tst_x SOURCES a.cpp ... LIBS lib ... [DBUS] [COMPONENTS plugin ... | ALL_COMPONENTS])
# One QtTest executable, registered with CTest. DBUS runs it under its own session bus. A test that
# creates stand-ins by ProgID names their plugins (or every one) so the build makes them first.
function(qv_add_test)
  cmake_parse_arguments(T "DBUS;ALL_COMPONENTS" "NAME" "SOURCES;LIBS;COMPONENTS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_ALL_COMPONENTS)
    get_property(T_COMPONENTS GLOBAL PROPERTY QV_COMPONENTS)
  endif()
  if(T_COMPONENTS)
    add_dependencies(${T_NAME} ${T_COMPONENTS})
  endif()
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support) # helpers of every test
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
  set(env "QT_QPA_PLATFORM=offscreen;QV_COMPONENT_DIR=${QV_COMPONENT_DIR}" ${QV_TEST_SANITIZER_ENV})
  math(EXPR timeout "300 * ${QV_TEST_TIMEOUT_SCALE}")
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${timeout})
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
