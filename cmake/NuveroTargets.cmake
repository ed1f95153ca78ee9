# Shared settings for the project's own targets: warnings, sanitizers, precompiled headers, test registration.

# What ctest hands ThreadSanitizer in a -DNUVERO_TSAN=ON build; child processes the tests start inherit it
# too. A report fails the test (exit code 66). Qt and glibc are not instrumented: accesses made inside them
# are left out, and QProcess's vfork-style start looks to ThreadSanitizer like a fork of a threaded process,
# which would end the test at its next thread.
set(NUVERO_TSAN_OPTIONS "suppressions=${PROJECT_SOURCE_DIR}/tools/tsan.supp second_deadlock_stack=1 \
ignore_noninstrumented_modules=1 die_after_fork=0")

function(nuvero_apply_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                            -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual)
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_KEYWORDS QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
  # libpulse's compile flags define it for whoever links the platform library; defined everywhere, the
  # system headers read the same in every target and one precompiled header serves them all.
  target_compile_definitions(${target} PRIVATE _REENTRANT)
  if(NUVERO_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(NUVERO_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
endfunction()

# Precompiled headers: the Qt and standard headers most files include, compiled once per kind and shared
# through REUSE_FROM (every target gets the same compile options from nuvero_apply_options, as sharing
# needs). They only save time: each file still includes what it uses, and NUVERO_PCH=OFF builds without.
# None of these headers may test a macro that differs between the targets sharing them (QT_GUI_LIB and the
# like decide what <QtTest> pulls in, so those headers stay out); GCC warns with -Winvalid-pch if one does.
set(NUVERO_PCH_CORE
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray> <QJsonDocument>
  <QJsonObject> <QJsonValue> <QList> <QMap> <QMutex> <QObject> <QPointer> <QRegularExpression> <QSet> <QString>
  <QStringList> <QThread> <QTimer> <QUrl> <QVariant> <QtGlobal>
  <algorithm> <chrono> <exception> <functional> <memory> <mutex> <optional> <stdexcept> <utility> <vector>)
set(NUVERO_PCH_GUI <QColor> <QEvent> <QGuiApplication> <QIcon> <QImage> <QKeyEvent> <QPainter> <QPixmap> <QWindow>)
set(NUVERO_PCH_WIDGETS
  <QAction> <QApplication> <QBoxLayout> <QDialog> <QFrame> <QLabel> <QLineEdit> <QMenu> <QMessageBox>
  <QPushButton> <QWidget>)
# What <QtTest> includes, less the headers that look at QT_GUI_LIB and the like or at the test's folder
# (QT_TESTCASE_BUILDDIR), so that one precompiled header serves the tests of every folder.
set(NUVERO_PCH_TEST <QtCore/QtCore> <QtTest/qbenchmark.h> <QtTest/qtestdata.h> <QtTest/qttestglobal.h>)

# nuvero_reuse_pch(<target> <donor> HEADERS ... DEPS ... [HEADERS_OF ...]): <target> uses the headers
# precompiled by <donor>, an object library made on first use that compiles nothing else. GCC takes a
# precompiled header only where every macro defined when it was made is defined alike, so the donor links
# only DEPS, which every target sharing it links too, and takes just the include paths of HEADERS_OF.
function(nuvero_reuse_pch target donor)
  cmake_parse_arguments(ARG "" "" "HEADERS;DEPS;HEADERS_OF" ${ARGN})
  if(NOT NUVERO_PCH)
    return()
  endif()
  if(NOT TARGET ${donor})
    set(anchor ${PROJECT_BINARY_DIR}/pch/${donor}.cpp)
    file(CONFIGURE OUTPUT ${anchor} CONTENT "// Compiles the precompiled headers of ${donor}.\n")
    add_library(${donor} OBJECT ${anchor})
    set_target_properties(${donor} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${donor} PRIVATE ${ARG_DEPS})
    foreach(module IN LISTS ARG_HEADERS_OF)
      target_include_directories(${donor} SYSTEM PRIVATE $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    nuvero_apply_options(${donor})
    target_precompile_headers(${donor} PRIVATE ${ARG_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# nuvero_library(<name> SOURCES ... DEPS ...): one static library per subsystem, headers found as "<folder>/<file>.h".
function(nuvero_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  nuvero_apply_options(${name})
  if(Qt6::Widgets IN_LIST ARG_DEPS)
    nuvero_reuse_pch(${name} nuvero_pch_widgets HEADERS ${NUVERO_PCH_CORE} ${NUVERO_PCH_GUI} ${NUVERO_PCH_WIDGETS}
                     DEPS Qt6::Core HEADERS_OF Qt6::Gui Qt6::Widgets)
  else()
    nuvero_reuse_pch(${name} nuvero_pch_core HEADERS ${NUVERO_PCH_CORE} DEPS Qt6::Core)
  endif()
endfunction()

# nuvero_test(<name> SOURCES ... DEPS ... [LABELS ...]): one QtTest executable registered with ctest.
function(nuvero_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  nuvero_apply_options(${name})
  if(nuvero_ui IN_LIST ARG_DEPS OR Qt6::Widgets IN_LIST ARG_DEPS)
    nuvero_reuse_pch(${name} nuvero_pch_widget_tests HEADERS ${NUVERO_PCH_TEST} ${NUVERO_PCH_GUI} ${NUVERO_PCH_WIDGETS}
                     DEPS Qt6::Core HEADERS_OF Qt6::Gui Qt6::Widgets Qt6::Test)
  else()
    nuvero_reuse_pch(${name} nuvero_pch_tests HEADERS ${NUVERO_PCH_TEST} ${NUVERO_PCH_GUI} DEPS Qt6::Core
                     HEADERS_OF Qt6::Gui Qt6::Test)
  endif()
  # A test's classes are compiled with its source, which leaves this file empty: loading the header would
  # cost more than compiling it.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                              TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;QT_FORCE_STDERR_LOGGING=1")
  if(NUVERO_TSAN)
    list(APPEND environment "TSAN_OPTIONS=${NUVERO_TSAN_OPTIONS}")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${environment}"
    LABELS "${ARG_LABELS}")
endfunction()
