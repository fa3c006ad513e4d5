# risala_add_test(NAME SOURCES a.cpp [b.cpp] LIBS lib... LABEL unit|widgets|desktop)
# One Qt Test executable per test class, registered with ctest under its tier label.
# The widgets tier runs on the offscreen platform; the desktop tier needs DISPLAY,
# which scripts/test provides with Xvfb and a window manager. Tests see the whole
# source tree ("tests/lib/readertest.h"); the program's own folders see only theirs.
function(risala_add_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set(env "")
  if(T_LABEL STREQUAL "unit" OR T_LABEL STREQUAL "widgets")
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "${env}" TIMEOUT 300)
  target_compile_definitions(${name} PRIVATE RISALA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# risala_add_helper(NAME SOURCES ... LIBS ...): a program a test runs (a second copy of
# the program, a probe), built beside the tests.
function(risala_add_helper name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE RISALA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# risala_add_desktop_test(NAME SCRIPT [ARGS ...]): a Python unittest in this folder that
# drives the real program (passed first, then ARGS) on the X server. Desktop tests share
# one display and one pointer, so they run one at a time.
function(risala_add_desktop_test name script)
  add_test(NAME ${name}
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/${script} $<TARGET_FILE:risala> ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS desktop TIMEOUT 300 RUN_SERIAL TRUE)
endfunction()

# risala_add_fuzzer(NAME SOURCES ... LIBS ...): a libFuzzer target (clang only) with the
# address and undefined-behaviour sanitizers, seeing the whole source tree. Every target
# holds each input to the heap bound of tools/fuzz/heapbound.h (a heapbound::Guard in its
# LLVMFuzzerTestOneInput), which counts the heap through the sanitizer's allocation hooks.
function(risala_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/tools/fuzz/heapbound.h)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
