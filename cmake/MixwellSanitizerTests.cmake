# Test runs under ThreadSanitizer, for the suites whose tests meet several threads. Each test
# folder may hold files named *.tsan beside its tests, one GoogleTest filter per line
# (lines starting with # are comments). The runs are registered only in a build with
# MIXWELL_SANITIZE=thread, under the label "tsan"; the target tsan_tests builds exactly the
# binaries they need. A filter that matches no test fails its run: GoogleTest would pass it, and
# a renamed or moved suite would leave ThreadSanitizer unnoticed.
function(mixwell_register_tsan_tests)
  if(NOT MIXWELL_SANITIZE STREQUAL "thread")
    return()
  endif()
  file(GLOB filter_files CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/engine/*/tests/*.tsan
    ${PROJECT_SOURCE_DIR}/toolkit/tests/*.tsan
    ${PROJECT_SOURCE_DIR}/tools/*/tests/*.tsan
    ${PROJECT_SOURCE_DIR}/host/tests/*.tsan
    ${PROJECT_SOURCE_DIR}/plugin/tests/*.tsan
    ${PROJECT_SOURCE_DIR}/ui/*/tests/*.tsan
    ${PROJECT_SOURCE_DIR}/tests/real/*.tsan)
  add_custom_target(tsan_tests)
  foreach(filter_file ${filter_files})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${filter_file})
    string(REGEX REPLACE "/tests/[^/]*$" "" folder "${relative}")
    if(relative MATCHES "^tests/")
      get_filename_component(folder "${relative}" DIRECTORY)
    endif()
    string(REPLACE "/" "_" name "${folder}")
    if(NOT TARGET ${name}_tests)
      message(FATAL_ERROR "${relative}: no test binary for ${folder}")
    endif()
    add_dependencies(tsan_tests ${name}_tests)
    file(STRINGS ${filter_file} filters REGEX "^[^#].*")
    foreach(filter ${filters})
      string(STRIP "${filter}" filter)
      string(MAKE_C_IDENTIFIER "${filter}" filter_id)
      set(test_name "tsan/${folder}/${filter_id}")
      add_test(NAME ${test_name} COMMAND ${name}_tests --gtest_filter=${filter})
      set_tests_properties(${test_name} PROPERTIES
        LABELS tsan
        TIMEOUT 900
        FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from"
        ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1 suppressions=${PROJECT_SOURCE_DIR}/cmake/tsan-suppressions.txt;QT_QPA_PLATFORM=offscreen;HOME=${CMAKE_BINARY_DIR}/test-home/${name};MIXWELL_DATA_DIR=${CMAKE_BINARY_DIR}/test-home/${name}/data;MIXWELL_ASSETS_DIR=${MIXWELL_SOURCE_ASSETS_DIR};MIXWELL_SHARED_DIR=${PROJECT_SOURCE_DIR}/../shared")
    endforeach()
  endforeach()
endfunction()
