# How the build keeps a clean clone quick (scripts/test builds everything twice on two cores).
#
# - Precompiled headers: every library of several sources compiles the Qt and standard headers it
#   uses once (vorn_library_pch). The test programs share three precompiled headers, each compiled
#   once by a small program of its own (vorn_pch_*) and reused: GoogleTest and QtCore for the plain
#   programs, the same with QtWidgets for the widget programs (vorn_test_program). A precompiled
#   header is only used where the macros its headers test are defined the same way, so the widget
#   header goes only to programs that link QtWidgets, and QtTest (whose headers test macros Qt
#   defines per folder) is in none; GCC warns (-Winvalid-pch) when it refuses one and then reads
#   the headers as text, which is slower but still right.
# - Unity builds for the test programs: their sources are compiled a few at a time as one unit, so
#   two test files of one program must not define file-local helpers of the same name (give them
#   distinctive names inside the anonymous namespace).
# - Automatic moc only for targets with a Q_OBJECT, Q_GADGET or Q_NAMESPACE in their sources
#   (vorn_moc_where_needed); a test file that adds one needs a new configure (any new file does).
# The compiler cache caches precompiled headers only with sloppiness pch_defines,time_macros
# (scripts/test sets it).

# -DVORN_UNITY_TESTS=OFF compiles every test file on its own again (slower; shows which file a
# clash in a unity source comes from).
option(VORN_UNITY_TESTS "Build the test programs as unity builds" ON)

# The standard and Qt headers nearly every source here includes.
set(VORN_PCH_CORE <algorithm> <array> <cstdint> <functional> <memory> <optional> <string>
    <string_view> <vector> <QByteArray> <QDir> <QFile> <QObject> <QString> <QStringList>)
set(VORN_PCH_WIDGETS ${VORN_PCH_CORE} <QApplication> <QComboBox> <QLabel> <QLineEdit> <QPainter>
    <QPushButton> <QWidget>)

# Automatic moc stays on only where a source declares a meta-object.
function(vorn_moc_where_needed target)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  foreach(_s ${_sources})
    if(NOT IS_ABSOLUTE ${_s})
      set(_s ${_dir}/${_s})
    endif()
    if(EXISTS ${_s} AND _s MATCHES "\\.(h|hpp|cpp)$")
      file(STRINGS ${_s} _hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      if(_hits)
        return()
      endif()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# A library's own precompiled header: WIDGETS for one on QtWidgets.
function(vorn_library_pch target)
  cmake_parse_arguments(P "WIDGETS" "" "" ${ARGN})
  if(P_WIDGETS)
    target_precompile_headers(${target} PRIVATE ${VORN_PCH_WIDGETS})
  else()
    target_precompile_headers(${target} PRIVATE ${VORN_PCH_CORE})
  endif()
  vorn_moc_where_needed(${target})
endfunction()

# The shared precompiled headers of the test programs, each held by a program that does nothing
# (an executable, so that its code has the test programs' position-independence flags).
function(_vorn_pch_holder name)
  set(_main ${CMAKE_CURRENT_BINARY_DIR}/${name}_main.cpp)
  if(NOT EXISTS ${_main})
    file(WRITE ${_main} "int main() { return 0; }\n")
  endif()
  add_executable(${name} ${_main})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

function(vorn_test_pch_holders)
  _vorn_pch_holder(vorn_pch_test GTest::gtest Qt6::Core)
  target_precompile_headers(vorn_pch_test PRIVATE <gtest/gtest.h> ${VORN_PCH_CORE})
  _vorn_pch_holder(vorn_pch_widget_test GTest::gtest Qt6::Widgets Qt6::Test)
  # Not QtTest: its headers test QT_TESTCASE_SOURCEDIR, which Qt defines as each program's own
  # folder, so a header with them would be refused everywhere but in one folder.
  target_precompile_headers(vorn_pch_widget_test PRIVATE <gtest/gtest.h> ${VORN_PCH_WIDGETS}
                            <QTemporaryDir> <QTimer>)
endfunction()

# A test program: a unity build over the shared precompiled header that fits it. WIDGETS for a
# program on QtWidgets (and not QtNetwork).
function(vorn_test_program target)
  cmake_parse_arguments(P "WIDGETS" "" "" ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${VORN_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 8)
  # A fixture in an anonymous namespace is fine in a test file, but GCC warns about it once the file
  # is included into a unity source.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  if(P_WIDGETS)
    target_precompile_headers(${target} REUSE_FROM vorn_pch_widget_test)
  else()
    target_precompile_headers(${target} REUSE_FROM vorn_pch_test)
  endif()
  vorn_moc_where_needed(${target})
endfunction()
