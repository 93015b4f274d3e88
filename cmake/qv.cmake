# Helpers shared by every directory: library include roots, tests and suite component plugins.

# Layers: app -> homepage -> analysis -> framework -> platform; suite/ sees only platform/ and
# suite/common. Headers are included from the repository root ("platform/data/recordset.h"), but
# there is no include path to the repository root itself: each library exposes only its own folder,
# through a root of its own in the build tree that links just that folder. A target therefore finds
# the headers of the libraries it links and nothing else, and an include against the layers fails
# to compile. Every file of the folder is visible; nothing is registered per file.

# qv_use_fast_linker(): links what the directory defines from here on with gold, which links the
# console's hundred-odd programs and libraries four to five times faster than ld.bfd. clang (the fuzz
# build) takes its own lld where it has it: as fast, and without gold's warning for each symbol of the
# sanitizers' runtime.
include(CheckLinkerFlag)
function(qv_use_fast_linker)
  set(linkers gold)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(linkers lld gold)
  endif()
  foreach(linker IN LISTS linkers)
    check_linker_flag(CXX -fuse-ld=${linker} QV_LINKER_${linker})
    if(QV_LINKER_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endforeach()
endfunction()

# _qv_targets_under(<out> dir ...): the targets defined in the directories and their subdirectories.
function(_qv_targets_under out_var)
  set(found "")
  foreach(dir ${ARGN})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND found ${targets})
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    if(subdirs)
      _qv_targets_under(below ${subdirs})
      list(APPEND found ${below})
    endif()
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# qv_expose_folders(dir ...): gives every library and plugin defined under the directories its
# include root (called once, after the directories are added). A library exposes its folder to what
# links it; a plugin or program only to itself.
function(qv_expose_folders)
  _qv_targets_under(targets ${ARGN})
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
endfunction()

# The console's libraries, which nothing under suite/ may link.
set(QV_CONSOLE_LIBRARIES qv_framework qv_analysis qv_homepage)

# Fails the configuration when a target under suite/ links a console library.
function(qv_check_suite_layer)
  _qv_targets_under(targets ${ARGN})
  foreach(t ${targets})
    get_target_property(libs ${t} LINK_LIBRARIES)
    foreach(lib ${libs})
      if(lib IN_LIST QV_CONSOLE_LIBRARIES)
        message(FATAL_ERROR "${t} (suite/) links ${lib}: the suite depends only on platform/ and suite/common")
      endif()
    endforeach()
  endforeach()
endfunction()

# qv_add_test(NAME tst_x SOURCES a.cpp ... LIBS lib ... [DBUS] [COMPONENTS plugin ... | ALL_COMPONENTS]
#             [DEFINITIONS def ...] [DEPENDS target ...] [COST seconds])
# A QtTest class registered with CTest as NAME. The tests of one module (a folder of tests/) share
# one program, tests_<module>, built as one unit: most of a test file's compile is Qt's inline code,
# which the unit then emits once. Each test still runs alone, in a process of its own: the
# program runs the test its first argument names (tests/support/testmain.h). DBUS runs it under its
# own session bus. A test that creates stand-ins by ProgID names their plugins (or every one), and a
# test that needs other targets built first names them, so the build makes them first. A test that
# takes long names its usual time on two cores: CTest starts the costliest tests first, and on a first
# run, before it has timings of its own, it has only these.
function(qv_add_test)
  cmake_parse_arguments(T "DBUS;ALL_COMPONENTS" "NAME;COST" "SOURCES;LIBS;COMPONENTS;DEFINITIONS;DEPENDS" ${ARGN})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" module ${folder})
  set(program tests_${module})
  if(NOT TARGET ${program})
    add_executable(${program} ${CMAKE_SOURCE_DIR}/tests/support/testmain.cpp
                   ${CMAKE_SOURCE_DIR}/tests/support/testmain.h)
    # Qt Network for all: the test programs then need two precompiled headers (with Qt Widgets and
    # without) instead of four.
    target_link_libraries(${program} PRIVATE Qt6::Test Qt6::Network)
    target_include_directories(${program} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support) # helpers of every test
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_compile_definitions(${program} PRIVATE
        QV_TESTS_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests"
        QV_COMPONENT_BUILD_DIR="${QV_COMPONENT_DIR}"
        QV_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    if(QV_UNITY_BUILD)   # one unit for the module's tests
      set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    endif()
  endif()
  target_sources(${program} PRIVATE ${T_SOURCES})
  target_link_libraries(${program} PRIVATE ${T_LIBS})
  if(T_DEFINITIONS)
    target_compile_definitions(${program} PRIVATE ${T_DEFINITIONS})
  endif()
  if(T_ALL_COMPONENTS)
    get_property(T_COMPONENTS GLOBAL PROPERTY QV_COMPONENTS)
  endif()
  if(T_COMPONENTS OR T_DEPENDS)
    add_dependencies(${program} ${T_COMPONENTS} ${T_DEPENDS})
  endif()
  if(T_DBUS)
    add_test(NAME ${T_NAME} COMMAND dbus-run-session -- $<TARGET_FILE:${program}> ${T_NAME})
  else()
    add_test(NAME ${T_NAME} COMMAND ${program} ${T_NAME})
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;QV_COMPONENT_DIR=${QV_COMPONENT_DIR}" ${QV_TEST_SANITIZER_ENV})
  math(EXPR timeout "300 * ${QV_TEST_TIMEOUT_SCALE}")
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${timeout})
  if(T_COST)
    set_tests_properties(${T_NAME} PROPERTIES COST ${T_COST})
  endif()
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

# qv_share_precompiled_headers(dir ...): every target defined under the directories reads the Qt
# headers from one precompiled header of its kind instead of parsing them again in each file, which
# is most of a first build's time. The kinds (cmake/precompiled/): Qt Core, Qt Widgets, and Qt Test
# over either. A precompiled header serves only code compiled with the same options and with the
# same definitions of the macros its headers test; Qt Test's headers test which of Qt Gui, Widgets
# and Network the program uses, so each such mix among the tests gets a header of its own. Each
# header is made by a small library of its own (qv_pch_<kind>) that links what its users link.
# Test programs are compiled without optimisation: they measure nothing, and build faster so.
option(QV_PRECOMPILED_HEADERS "Share precompiled Qt headers between targets" ON)
set(QV_PRECOMPILED_DIR ${CMAKE_CURRENT_LIST_DIR}/precompiled)

# The targets whose usage requirements reach a target that links `items` (what they link in turn
# PRIVATE-ly, written $<LINK_ONLY:...>, passes on nothing).
function(_qv_usage_targets out_var)
  set(seen ${${out_var}})
  foreach(item ${ARGN})
    if(item MATCHES "^\\$<" OR NOT TARGET ${item})
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(passed ${item} INTERFACE_LINK_LIBRARIES)
    if(passed)
      _qv_usage_targets(seen ${passed})
    endif()
  endforeach()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

function(_qv_precompiled_kind out_var target)
  get_target_property(links ${target} LINK_LIBRARIES)
  set(usage "")
  if(links)
    _qv_usage_targets(usage ${links})
  endif()
  set(kind "")
  if(Qt6::Test IN_LIST usage)
    set(kind test)
    foreach(module Gui Widgets Network)
      if(Qt6::${module} IN_LIST usage)
        string(TOLOWER "${kind}-${module}" kind)
      endif()
    endforeach()
  elseif(Qt6::Widgets IN_LIST usage)
    set(kind widgets)
  elseif(Qt6::Core IN_LIST usage)
    set(kind core)
  endif()
  set(${out_var} ${kind} PARENT_SCOPE)
endfunction()

# The library that makes the precompiled header of a kind; made on first use.
function(_qv_precompiled_maker out_var kind)
  set(maker qv_pch_${kind})
  if(NOT TARGET ${maker})
    set(anchor ${CMAKE_BINARY_DIR}/precompiled/anchor.cpp)
    if(NOT EXISTS ${anchor})
      file(WRITE ${anchor} "// Holds the precompiled header of its library.\n")
    endif()
    add_library(${maker} STATIC ${anchor})
    set_target_properties(${maker} PROPERTIES AUTOMOC OFF)
    set(header ${QV_PRECOMPILED_DIR}/core.h)
    if(kind MATCHES "^test")
      target_link_libraries(${maker} PRIVATE Qt6::Test)
      target_compile_options(${maker} PRIVATE -O0)
      set(header ${QV_PRECOMPILED_DIR}/test-core.h)
    endif()
    foreach(module Gui Widgets Network)
      string(TOLOWER ${module} lower)
      if(kind MATCHES "(^|-)${lower}(-|$)")
        target_link_libraries(${maker} PRIVATE Qt6::${module})
      endif()
    endforeach()
    if(kind MATCHES "widgets")
      string(REPLACE "core.h" "widgets.h" header ${header})
    endif()
    target_link_libraries(${maker} PRIVATE Qt6::Core)
    target_precompile_headers(${maker} PRIVATE ${header})
  endif()
  set(${out_var} ${maker} PARENT_SCOPE)
endfunction()

# The targets under the directories, as "kind:target" for those a precompiled header can serve.
function(_qv_precompiled_candidates out_var)
  _qv_targets_under(targets ${ARGN})
  set(found "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY)$")
      _qv_precompiled_kind(kind ${t})
      if(kind)
        list(APPEND found "${kind}:${t}")
      endif()
    endif()
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

function(qv_share_precompiled_headers)
  if(NOT QV_PRECOMPILED_HEADERS)
    return()
  endif()
  set(candidates "")
  _qv_precompiled_candidates(candidates ${ARGN})
  foreach(entry ${candidates})
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 kind)
    list(GET parts 1 t)
    if(kind MATCHES "^test")
      target_compile_options(${t} PRIVATE -O0)
    endif()
    # A kind of fewer than four targets saves less than making its header costs.
    set(same ${candidates})
    list(FILTER same INCLUDE REGEX "^${kind}:")
    list(LENGTH same users)
    if(users LESS 4)
      continue()
    endif()
    _qv_precompiled_maker(maker ${kind})
    target_precompile_headers(${t} REUSE_FROM ${maker})
    # The file AUTOMOC makes for meta-object code no .cpp includes is empty: each class's .cpp
    # includes its own.
    get_target_property(autogen_dir ${t} AUTOGEN_BUILD_DIR)
    if(NOT autogen_dir)
      get_target_property(binary_dir ${t} BINARY_DIR)
      set(autogen_dir ${binary_dir}/${t}_autogen)
    endif()
    set_source_files_properties(${autogen_dir}/mocs_compilation.cpp TARGET_DIRECTORY ${t}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
endfunction()

# qv_moc_own_headers(dir ...): AUTOMOC of every target under the directories runs moc through
# cmake/moc-own-headers.sh (see there).
function(qv_moc_own_headers)
  get_target_property(QV_MOC_REAL Qt6::moc IMPORTED_LOCATION)
  if(NOT QV_MOC_REAL)
    return()
  endif()
  set(drop ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  foreach(module Core Gui Widgets Sql Charts DBus Network Test OpenGL OpenGLWidgets)
    if(TARGET Qt6::${module})
      get_target_property(dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
      list(APPEND drop ${dirs})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES drop)
  list(TRANSFORM drop PREPEND "-I")
  string(REPLACE ";" "|" QV_MOC_DROP_PATTERN "${drop}")
  set(wrapper ${CMAKE_BINARY_DIR}/moc-own-headers.sh)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/moc-own-headers.sh.in ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  _qv_targets_under(targets ${ARGN})
  foreach(t ${targets})
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
    endif()
  endforeach()
endfunction()

# qv_unity_libraries(dir ...): the libraries and plugins under the directories compile their .cpp
# files in one unit each, so the headers they share are read, and the inline code they share is
# compiled, once.
option(QV_UNITY_BUILD "Compile each library's and each test program's sources in one unit" ON)
function(qv_unity_libraries)
  if(NOT QV_UNITY_BUILD)
    return()
  endif()
  _qv_targets_under(targets ${ARGN})
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY)$")
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    endif()
  endforeach()
endfunction()
