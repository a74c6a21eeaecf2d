# One test binary for each folder that has a tests/ folder: every .cpp in FOLDER/tests
# becomes part of it, so adding a test file needs no change here. The CTest entry is
# named and labelled after the folder it tests (for example engine/mix).
function(mixwell_add_folder_tests FOLDER)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${FOLDER}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "${FOLDER}")
  set(target ${name}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gmock mixwell_warnings)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home})
  add_test(NAME ${FOLDER} COMMAND ${target})
  set(environment "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_DATA_HOME=${home}/.local/share;MIXWELL_DATA_DIR=${home}/data;MIXWELL_ASSETS_DIR=${MIXWELL_SOURCE_ASSETS_DIR};MIXWELL_SHARED_DIR=${PROJECT_SOURCE_DIR}/../shared")
  list(APPEND environment ${MIXWELL_SANITIZER_TEST_ENVIRONMENT})
  set_tests_properties(${FOLDER} PROPERTIES
    LABELS ${FOLDER}
    TIMEOUT 900
    ENVIRONMENT "${environment}")
endfunction()
