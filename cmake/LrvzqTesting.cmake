# lrvzq_add_test(NAME SOURCES a.cpp ... LIBS lib ... [APP core|gui|widgets] [GUI])
# One GoogleTest executable registered with CTest. APP picks the Qt application object that the shared
# main() creates (default core). GUI marks widget tests (label "gui"). All tests run offscreen.
function(lrvzq_add_test name)
  cmake_parse_arguments(T "GUI" "APP" "SOURCES;LIBS" ${ARGN})
  if(NOT T_APP)
    set(T_APP core)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} lrvzq_testmain_${T_APP} GTest::gtest Qt6::Test)
  target_compile_definitions(${name} PRIVATE
    LRVZQ_DATA_DIR="${LRVZQ_DATA_SOURCE_DIR}/"
    LRVZQ_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures/")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 600)
  if(T_GUI)
    set_tests_properties(${name} PROPERTIES LABELS gui)
  endif()
endfunction()
