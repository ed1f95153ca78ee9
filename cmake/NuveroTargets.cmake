# Shared settings for the project's own targets: warnings, sanitizers, test registration.

function(nuvero_apply_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                            -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual)
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_KEYWORDS QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
  if(NUVERO_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(NUVERO_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
endfunction()

# nuvero_library(<name> SOURCES ... DEPS ...): one static library per subsystem, headers found as "<folder>/<file>.h".
function(nuvero_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  nuvero_apply_options(${name})
endfunction()

# nuvero_test(<name> SOURCES ... DEPS ... [LABELS ...]): one QtTest executable registered with ctest.
function(nuvero_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  nuvero_apply_options(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;QT_FORCE_STDERR_LOGGING=1")
  if(NUVERO_TSAN)
    # Child processes the tests start inherit it too. A report fails the test (exit code 66). Qt and glibc
    # are not instrumented: accesses made inside them are left out, and QProcess's vfork-style start looks
    # to ThreadSanitizer like a fork of a threaded process, which would end the test at its next thread.
    set(tsan_options suppressions=${PROJECT_SOURCE_DIR}/tools/tsan.supp second_deadlock_stack=1
        ignore_noninstrumented_modules=1 die_after_fork=0)
    list(JOIN tsan_options " " tsan_options)
    list(APPEND environment "TSAN_OPTIONS=${tsan_options}")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${environment}"
    LABELS "${ARG_LABELS}")
endfunction()
