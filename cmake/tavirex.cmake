# tavirex_add_folders(<folder>...): adds each folder, relative to the current source folder, as a subdirectory.
# A listed folder without a CMakeLists.txt is a configuration error, never a silently smaller build.
function(tavirex_add_folders)
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt")
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt is missing: the folder is listed "
                          "in ${CMAKE_CURRENT_LIST_FILE}")
    endif()
    add_subdirectory(${folder})
  endforeach()
endfunction()

# tavirex_library(<name> SOURCES ... DEPS ...): one static library per source folder, built with our warnings.
function(tavirex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${TAVIREX_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tavirex_test(<name> SOURCES ... DEPS ... [LABELS ...] [RESOURCE_LOCK ...]): a GoogleTest executable registered
# with CTest. Tests that share a resource which parallel tests would disturb (the test sound server's sinks mix
# what everyone plays) name it under RESOURCE_LOCK, so CTest runs them one at a time.
function(tavirex_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${TAVIREX_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  # A link never keys without its PTT guard, which it looks for beside the running program: a test that runs a
  # real link finds it there.
  if(TARGET ptt-guard-tavirex)
    add_dependencies(${name} ptt-guard-tavirex)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:ptt-guard-tavirex> $<TARGET_FILE_DIR:${name}>
      VERBATIM)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(lock)
  if(ARG_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}" ${lock})
endfunction()
