# How the build keeps a clean clone quick (scripts/test builds everything twice on two cores).
#
# - Precompiled headers, shared (vorn_share_precompiled_headers, called last in the top-level
#   CMakeLists.txt): GCC uses a precompiled header only where every macro on the command line and
#   the optimisation and debug flags are exactly those it was made with, and otherwise warns
#   (-Winvalid-pch) and reads the headers as text. So the targets are grouped by those, and each
#   group of enough sources gets one header, made once: today one for the plain libraries, one for
#   the serial-port ones, one for the widget libraries, one for the plain test programs and one, with
#   QtTest, for the widget test programs. A target with definitions of its own (a path to a
#   program, say) stands alone and reads its headers as text; a source with definitions of its own
#   is compiled without the header (VORN_VERSION is set on the one source that prints it).
# - Unity builds for the test programs: their sources are compiled a few at a time as one unit, so
#   two test files of one program must not define file-local helpers of the same name (give them
#   distinctive names inside the anonymous namespace).
# - Fewer test programs: the page tests are one program (tests/pages), the chart tests are in
#   test_tool; each program costs a link and a listing of its tests at build time.
# - Automatic moc only for targets with a Q_OBJECT, Q_GADGET or Q_NAMESPACE in their sources
#   (vorn_moc_where_needed); a test file that adds one needs a new configure (any new file does).
# - In the sanitizer build the test programs' own code is at -O0 (vorn_sanitizer_test_code), and the
#   ordinary build of scripts/test has line tables only (-g1; see there).
# The compiler cache caches precompiled headers only with sloppiness pch_defines,time_macros
# (scripts/test sets it).

# -DVORN_UNITY_TESTS=OFF compiles every test file on its own again (slower; shows which file a
# clash in a unity source comes from).
option(VORN_UNITY_TESTS "Build the test programs as unity builds" ON)

# The standard and Qt headers nearly every source here includes, and those of the widget code, of
# GoogleTest and of QtTest.
set(VORN_PCH_CORE <algorithm> <array> <cstdint> <functional> <memory> <optional> <string>
    <string_view> <vector> <QByteArray> <QDir> <QFile> <QObject> <QString> <QStringList>)
set(VORN_PCH_WIDGETS <QApplication> <QComboBox> <QLabel> <QLineEdit> <QPainter> <QPushButton>
    <QWidget>)
set(VORN_PCH_GTEST <gtest/gtest.h>)
set(VORN_PCH_QTEST <QSignalSpy> <QTemporaryDir> <QTest> <QTimer>)
# A precompiled header pays once a few sources use it: GCC takes 8-15 s to write one and about
# 0.4 s to load it, against 1-4 s of headers read as text in every source.
set(VORN_PCH_MIN_SOURCES 6)

# A target's sources with their full paths (a relative one is below the target's own folder).
function(vorn_target_sources_absolute target out)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_full)
  foreach(_s ${_sources})
    if(NOT IS_ABSOLUTE ${_s})
      set(_s ${_dir}/${_s})
    endif()
    list(APPEND _full ${_s})
  endforeach()
  set(${out} ${_full} PARENT_SCOPE)
endfunction()

# Automatic moc stays on only where a source declares a meta-object.
function(vorn_moc_where_needed target)
  vorn_target_sources_absolute(${target} _sources)
  foreach(_s ${_sources})
    if(EXISTS ${_s} AND _s MATCHES "\\.(h|hpp|cpp)$")
      file(STRINGS ${_s} _hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      if(_hits)
        return()
      endif()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# QtTest as the test programs link it: its CMake package also defines QT_TESTCASE_BUILDDIR and
# QT_TESTCASE_SOURCEDIR (where QFINDTESTDATA looks; no test here uses it) as each program's own
# folders, and GCC refuses a precompiled header wherever a single macro differs from the one it was
# made with, so with them no two folders could share one.
function(vorn_qt_test_target)
  if(TARGET vorn_qt_test)
    return()
  endif()
  add_library(vorn_qt_test INTERFACE)
  target_link_libraries(vorn_qt_test INTERFACE $<LINK_ONLY:Qt6::Test> Qt6::Core)
  target_include_directories(vorn_qt_test SYSTEM INTERFACE
                             $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(vorn_qt_test INTERFACE QT_TESTLIB_LIB)
endfunction()

# Every build-system target below a directory, subdirectories included.
function(vorn_targets_below dir out)
  get_property(_t DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${_subdirs})
    vorn_targets_below(${d} _below)
    list(APPEND _t ${_below})
  endforeach()
  set(${out} ${_t} PARENT_SCOPE)
endfunction()

# What decides whether a precompiled header fits a target: every macro on its command line (its own
# definitions and those of everything it links for use, PUBLIC or INTERFACE, transitively) and
# which headers it can reach (QtWidgets, GoogleTest, QtTest).
function(_vorn_pch_key target out_key out_kinds)
  get_target_property(_defs ${target} COMPILE_DEFINITIONS)
  if(NOT _defs)
    set(_defs "")
  endif()
  get_target_property(_queue ${target} LINK_LIBRARIES)
  if(NOT _queue)
    set(_queue "")
  endif()
  set(_seen "")
  set(_kinds "")
  while(_queue)
    list(POP_FRONT _queue _l)
    if(_l MATCHES "^\\$<" OR _l IN_LIST _seen OR NOT TARGET ${_l})
      continue()  # $<LINK_ONLY:...> and other expressions bring no macros to a compile
    endif()
    list(APPEND _seen ${_l})
    get_target_property(_alias ${_l} ALIASED_TARGET)
    set(_name ${_l})
    if(_alias)
      set(_name ${_alias})
    endif()
    if(_name MATCHES "^Qt6::Widgets$")
      list(APPEND _kinds WIDGETS)
    elseif(_name MATCHES "^GTest::")
      list(APPEND _kinds GTEST)
    elseif(_name STREQUAL "vorn_qt_test" OR _name STREQUAL "Qt6::Test")
      list(APPEND _kinds QTEST)
    endif()
    get_target_property(_d ${_l} INTERFACE_COMPILE_DEFINITIONS)
    if(_d)
      list(APPEND _defs ${_d})
    endif()
    get_target_property(_next ${_l} INTERFACE_LINK_LIBRARIES)
    if(_next)
      list(APPEND _queue ${_next})
    endif()
  endwhile()
  # Of a target's own options, those a precompiled header must match (optimisation, code
  # generation, debug information); warnings do not matter.
  get_target_property(_opts ${target} COMPILE_OPTIONS)
  if(_opts)
    list(FILTER _opts INCLUDE REGEX "^-[Ofgm]")
    list(APPEND _defs ${_opts})
  endif()
  list(REMOVE_DUPLICATES _defs)
  list(SORT _defs)
  list(REMOVE_DUPLICATES _kinds)
  list(SORT _kinds)
  string(MD5 _key "${_defs}|${_kinds}")
  set(${out_key} ${_key} PARENT_SCOPE)
  set(${out_kinds} ${_kinds} PARENT_SCOPE)
endfunction()

# How many compiler runs a target's sources come to (a unity build compiles a batch as one).
function(_vorn_compiled_units target out)
  get_target_property(_sources ${target} SOURCES)
  set(_n 0)
  foreach(_s ${_sources})
    if(_s MATCHES "\\.(cpp|cxx|cc)$")
      math(EXPR _n "${_n} + 1")
    endif()
  endforeach()
  get_target_property(_unity ${target} UNITY_BUILD)
  if(_unity)
    get_target_property(_batch ${target} UNITY_BUILD_BATCH_SIZE)
    if(NOT _batch)
      set(_batch 8)
    endif()
    math(EXPR _n "(${_n} + ${_batch} - 1) / ${_batch}")
  endif()
  set(${out} ${_n} PARENT_SCOPE)
endfunction()

# Shared precompiled headers for every library and program of the project: the targets whose
# compiles see the same macros and headers form a group, and a group of enough sources
# (VORN_PCH_MIN_SOURCES) shares one precompiled header, made once by a static library of its own
# (vorn_pch_<n>) that links what the group's first target links; every target is -fPIC here (Qt
# asks for it), so a library's header also serves a program. A source with definitions of its
# own (a source file property) is compiled without it. QtTest is linked as vorn_qt_test (above).
function(vorn_share_precompiled_headers)
  vorn_qt_test_target()
  vorn_targets_below(${PROJECT_SOURCE_DIR} _all)
  set(_targets "")
  foreach(t ${_all})
    get_target_property(_type ${t} TYPE)
    get_target_property(_imported ${t} IMPORTED)
    if(_imported OR NOT (_type STREQUAL "EXECUTABLE" OR _type MATCHES "^(STATIC|SHARED|OBJECT)_LIBRARY$"))
      continue()
    endif()
    get_target_property(_pch ${t} PRECOMPILE_HEADERS)
    get_target_property(_reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(_pch OR _reuse OR t MATCHES "^vorn_pch_")
      continue()  # a target with a header of its own keeps it
    endif()
    foreach(_prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(_libs ${t} ${_prop})
      if(_libs AND "Qt6::Test" IN_LIST _libs)
        list(TRANSFORM _libs REPLACE "^Qt6::Test$" vorn_qt_test)
        set_property(TARGET ${t} PROPERTY ${_prop} ${_libs})
      endif()
    endforeach()
    list(APPEND _targets ${t})
  endforeach()
  set(_keys "")
  foreach(t ${_targets})
    _vorn_pch_key(${t} _key _kinds)
    _vorn_compiled_units(${t} _units)
    if(NOT _key IN_LIST _keys)
      list(APPEND _keys ${_key})
      set(_group_${_key} "")
      set(_units_${_key} 0)
      set(_kinds_${_key} "${_kinds}")
    endif()
    list(APPEND _group_${_key} ${t})
    math(EXPR _units_${_key} "${_units_${_key}} + ${_units}")
  endforeach()
  set(_n 0)
  foreach(_key ${_keys})
    if(_units_${_key} LESS VORN_PCH_MIN_SOURCES)
      message(VERBOSE "precompiled header: none for ${_group_${_key}} (${_units_${_key}} compiles)")
      continue()
    endif()
    list(GET _group_${_key} 0 _first)
    set(_holder vorn_pch_${_n})
    math(EXPR _n "${_n} + 1")
    set(_src ${PROJECT_BINARY_DIR}/${_holder}.cpp)
    if(NOT EXISTS ${_src})
      file(WRITE ${_src} "// The precompiled header's own source; see cmake/VornBuildSpeed.cmake.\n")
    endif()
    add_library(${_holder} STATIC ${_src})
    get_target_property(_libs ${_first} LINK_LIBRARIES)
    get_target_property(_defs ${_first} COMPILE_DEFINITIONS)
    get_target_property(_opts ${_first} COMPILE_OPTIONS)
    if(_libs)
      target_link_libraries(${_holder} PRIVATE ${_libs})
    endif()
    if(_defs)
      target_compile_definitions(${_holder} PRIVATE ${_defs})
    endif()
    if(_opts)
      set_property(TARGET ${_holder} PROPERTY COMPILE_OPTIONS ${_opts})
    endif()
    set_target_properties(${_holder} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF POSITION_INDEPENDENT_CODE ON)
    set(_headers ${VORN_PCH_CORE})
    if(WIDGETS IN_LIST _kinds_${_key})
      list(APPEND _headers ${VORN_PCH_WIDGETS})
    endif()
    if(GTEST IN_LIST _kinds_${_key})
      list(APPEND _headers ${VORN_PCH_GTEST})
    endif()
    if(QTEST IN_LIST _kinds_${_key})
      list(APPEND _headers ${VORN_PCH_QTEST})
    endif()
    target_precompile_headers(${_holder} PRIVATE ${_headers})
    message(VERBOSE "precompiled header: ${_holder} (${_kinds_${_key}}) for ${_group_${_key}} (${_units_${_key}} compiles)")
    foreach(t ${_group_${_key}})
      target_precompile_headers(${t} REUSE_FROM ${_holder})
      vorn_target_sources_absolute(${t} _sources)
      get_target_property(_dir ${t} SOURCE_DIR)
      foreach(_s ${_sources})
        get_source_file_property(_sd ${_s} DIRECTORY ${_dir} COMPILE_DEFINITIONS)
        get_source_file_property(_so ${_s} DIRECTORY ${_dir} COMPILE_OPTIONS)
        if(_sd OR _so)
          set_source_files_properties(${_s} DIRECTORY ${_dir} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# In the sanitizer build, the test programs' own code (the tests, their fixtures, tests/support) is
# compiled at -O0 instead of -O1: with every check of both sanitizers still in it, in about half the
# compile time. The code under test, the libraries and programs of src/, sim/ and soak/, stays at
# -O1 as the sanitizers advise, and the ordinary build runs the same tests on it at -O2.
function(vorn_sanitizer_test_code target)
  if(VORN_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# A test program: a unity build (its precompiled header comes from vorn_share_precompiled_headers).
function(vorn_test_program target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${VORN_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 8)
  # A fixture in an anonymous namespace is fine in a test file, but GCC warns about it once the file
  # is included into a unity source.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  vorn_sanitizer_test_code(${target})
  vorn_moc_where_needed(${target})
endfunction()
