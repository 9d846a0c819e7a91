# Common compile settings for the project's own targets.
function(orvane_target_defaults target)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

# orvane_qt_target(target): a target that uses Qt's meta-object compiler.
function(orvane_qt_target target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
endfunction()

# The tests' own code (test files, their fixtures and peers) is compiled
# without optimisation whatever the build type: the code under test keeps the
# build type's flags, and the tests' code, half of what a build compiles,
# builds in about half the time. ORVANE_TEST_OPTIMIZE names another level.
set(ORVANE_TEST_OPTIMIZE "-O0" CACHE STRING "Optimisation flag of the tests' own code")
function(orvane_test_code target)
  target_compile_options(${target} PRIVATE ${ORVANE_TEST_OPTIMIZE})
endfunction()

# The test files of one executable compile in batches, each batch one
# compiler run (the headers of Qt and GoogleTest are read once a batch instead
# of once a file); 0 or 1 compiles every file alone. A file whose file-local
# names clash with another's is kept out of the batches with
# orvane_test_alone(file...).
set(ORVANE_TEST_BATCH "8" CACHE STRING "Test files compiled together in one compiler run")
function(orvane_test_alone)
  set_source_files_properties(${ARGN} DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# orvane_gtest(name LIBS ... [GUI]): one test executable per source folder.
# GUI tests run offscreen and carry the label "gui".
function(orvane_gtest name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE ${T_LIBS} orvane_gui_test_main GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/dbf/data")
  orvane_target_defaults(${name})
  orvane_test_code(${name})
  if(ORVANE_TEST_BATCH GREATER 1)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVANE_TEST_BATCH})
  endif()
  # Parameterised tests are named by their suite's name generator; the
  # printed parameter stays out of the test name (NO_PRETTY_VALUES), so
  # names do not carry raw bytes that change from build to build.
  if(T_GUI)
    orvane_qt_target(${name})
    gtest_discover_tests(${name}
      PROPERTIES LABELS gui ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()
endfunction()

# The Qt modules' files compile with the Qt headers most of them include
# read once per module (a precompiled header): a file's compile then costs
# about half. OFF compiles every file on its own.
option(ORVANE_PCH "Precompiled Qt headers for the Qt modules" ON)
set(ORVANE_QT_PCH
  <QApplication> <QCheckBox> <QComboBox> <QDate> <QDateTime> <QDialog> <QDir> <QFile> <QFileInfo>
  <QGridLayout> <QGroupBox> <QHBoxLayout> <QHash> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit>
  <QList> <QMap> <QMenu> <QPushButton> <QRadioButton> <QString> <QStringList> <QTableView> <QTimer>
  <QToolButton> <QVBoxLayout> <QWidget> <functional> <memory> <string> <vector>)

# orvane_module(name [QT] [LIBS public...] [PRIVATE_LIBS ...])
# One static library made of every source file under the current folder.
# Its headers are reached as "<folder>/<path>.h" (for example
# "library/settings/IniFile.h") and only by targets that link it: the include
# root is a private per-target folder in the build tree holding one link to the
# source folder, so including a module one does not link fails to compile.
function(orvane_module name)
  cmake_parse_arguments(M "QT" "" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.ui" "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  set(_has_cpp FALSE)
  foreach(_f IN LISTS _src)
    if(_f MATCHES "\\.cpp$")
      set(_has_cpp TRUE)
    endif()
  endforeach()
  file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(_root "${CMAKE_BINARY_DIR}/include-roots/${name}")
  get_filename_component(_parent "${_root}/${_rel}" DIRECTORY)
  file(MAKE_DIRECTORY "${_parent}")
  if(NOT EXISTS "${_root}/${_rel}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${_root}/${_rel}" SYMBOLIC)
  endif()
  if(_has_cpp)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC "${_root}")
    target_link_libraries(${name} PUBLIC ${M_LIBS} PRIVATE ${M_PRIVATE_LIBS})
    orvane_target_defaults(${name})
    if(M_QT)
      orvane_qt_target(${name})
      if(ORVANE_PCH)
        target_precompile_headers(${name} PRIVATE ${ORVANE_QT_PCH})
      endif()
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${_root}")
    target_link_libraries(${name} INTERFACE ${M_LIBS})
  endif()
endfunction()

# orvane_test_folder(prefix LIBS ...): the tests of one source folder.
# Every "*Test.cpp" below the current folder goes into <prefix>_tests, every
# "*GuiTest.cpp" into <prefix>_gui_tests (offscreen, label "gui"); files of
# a "support" subfolder are linked into both.
function(orvane_test_folder prefix)
  cmake_parse_arguments(F "" "" "LIBS;GUI_LIBS" ${ARGN})
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp")
  file(GLOB_RECURSE _support CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/support/*.h")
  set(_plain "")
  set(_gui "")
  foreach(_f IN LISTS _all)
    if(_f MATCHES "GuiTest\\.cpp$")
      list(APPEND _gui "${_f}")
    elseif(NOT _f MATCHES "/fuzz/")
      list(APPEND _plain "${_f}")
    endif()
  endforeach()
  if(_plain)
    orvane_gtest(${prefix}_tests SOURCES ${_plain} ${_support} LIBS ${F_LIBS} Qt6::Test)
    target_include_directories(${prefix}_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    orvane_qt_target(${prefix}_tests)
  endif()
  if(_gui)
    orvane_gtest(${prefix}_gui_tests GUI SOURCES ${_gui} ${_support} LIBS ${F_LIBS} ${F_GUI_LIBS} Qt6::Test)
    target_include_directories(${prefix}_gui_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
endfunction()
