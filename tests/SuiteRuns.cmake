# Run after gtest_discover_tests has written a test executable's ctest file: adds one ctest entry
# a gtest suite that runs the whole suite in one process (tests/suite_run.sh), as the fixture the
# suite's tests require, so each test's own entry only reports what that run kept for it.
# Variables: TESTS_FILE, EXECUTABLE, PREFIX, RESULTS_DIR, RUNNER, ENVIRONMENT.
file(READ "${TESTS_FILE}" script)
string(REGEX MATCHALL "add_test\\([^\n]*" entries "${script}")
set(suites "")
set(out "\n# One run a suite (tests/SuiteRuns.cmake).\n")
foreach(entry IN LISTS entries)
    if(NOT entry MATCHES "^add_test\\( *(\\[=*\\[[^\n]*\\]=*\\]) .*--gtest_filter=([^.\n ]+)\\.")
        continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(suite "${CMAKE_MATCH_2}")
    list(APPEND suites "${suite}")
    string(APPEND out
        "set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED [==[${EXECUTABLE}:${suite}]==])\n")
endforeach()
set(all_suites "${suites}")
list(REMOVE_DUPLICATES suites)
foreach(suite IN LISTS suites)
    # Larger suites first, so that a long one does not start last and leave the other cores idle.
    set(count "${all_suites}")
    list(FILTER count INCLUDE REGEX "^${suite}$")
    list(LENGTH count count)
    set(run "[==[${PREFIX}.${suite}]==]")
    string(APPEND out
        "add_test(${run} /bin/bash [==[${RUNNER}]==] [==[${RESULTS_DIR}/${suite}]==] "
        "[==[${EXECUTABLE}]==] [==[${suite}]==])\n"
        "set_tests_properties(${run} PROPERTIES FIXTURES_SETUP [==[${EXECUTABLE}:${suite}]==] "
        "TIMEOUT 3600 COST ${count} ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
endforeach()
file(APPEND "${TESTS_FILE}" "${out}")
