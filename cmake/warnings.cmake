# Every target of ours gets the same warnings and floating-point rules.
function(orbitdesk_target target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Werror -Wdouble-promotion -Wfloat-conversion
    -ffp-contract=off
    # Each function in a section of its own, so a program's link keeps only what it calls.
    -ffunction-sections -fdata-sections)
endfunction()

# Test code (test programs and the fixture libraries they share): GCC 12 at -O3 reports
# overlaps and bounds inside inlined std::string code of the tests that cannot happen; the
# program's own sources keep these warnings as errors.
function(orbitdesk_test_code target)
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict -Wno-array-bounds -Wno-stringop-overread>)
endfunction()

# A GoogleTest executable linked with the given libraries, each case a ctest test.
function(orbitdesk_test name)
  add_executable(${name} ${ARGN})
  orbitdesk_target(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  orbitdesk_test_code(${name})
  # A test that hangs fails at its time limit.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ORBITDESK_SOURCE_DIR=${PROJECT_SOURCE_DIR}" TIMEOUT 120)
endfunction()
