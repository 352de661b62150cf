# The platform tests that build and pass on every system, with the child program and the
# small library they start and load.
set(KAVELO_PORTABLE_PLATFORM_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instance_lock_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launch_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/local_time_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shared_library_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wide_paths_test.cpp
)

add_executable(platform_test_child ${CMAKE_CURRENT_LIST_DIR}/test_child.cpp)
target_link_libraries(platform_test_child PRIVATE kavelo_platform)

# Beside the tests, named as the system names a library: platform_test_library.dll or
# libplatform_test_library.so.
add_library(platform_test_library SHARED ${CMAKE_CURRENT_LIST_DIR}/test_library.cpp)
set_target_properties(platform_test_library PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  CXX_VISIBILITY_PRESET hidden)
if(WIN32)
  set_target_properties(platform_test_library PROPERTIES PREFIX "")
endif()
