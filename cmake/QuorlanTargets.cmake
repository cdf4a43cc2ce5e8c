# Each folder under src/ is one library made of the sources it holds, so adding a
# file to a folder needs no change here. A problem kind keeps its pieces in
# src/kinds/<kind>/<library>/: each joins the library of its folder's name, so a
# kind's pieces sit together while every piece keeps its layer.
#
#   quorlan_library(NAME [QT] [PCH owner] [LINKS targets...])
#
# QT turns on moc/rcc for the folder; PCH compiles it with the precompiled header
# of `owner` (quorlan_shared_pch). Every library sees src/ as its include root,
# so headers are included as "model/problem_state.h".
function(quorlan_library name)
  cmake_parse_arguments(ARG "QT" "PCH" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc
       ${PROJECT_SOURCE_DIR}/src/kinds/*/${name}/*.cpp ${PROJECT_SOURCE_DIR}/src/kinds/*/${name}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    endif()
    if(ARG_PCH)
      target_precompile_headers(${name} REUSE_FROM ${ARG_PCH})
    endif()
    if(QUORLAN_UNITY_LIBRARIES GREATER 0)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUORLAN_UNITY_LIBRARIES})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# A precompiled header shared by several libraries, built once for the small
# library `name`, which links what they link so that all compile alike.
#   quorlan_shared_pch(NAME HEADER [LINKS targets...])
function(quorlan_shared_pch name header)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/owner.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  target_precompile_headers(${name} PRIVATE ${header})
endfunction()

# Test programs drive the optimised libraries; their own code is compiled
# without optimisation, which takes a third of the time. All of them compile as
# position-independent code the way Qt asks of its users (-fPIC), so that those
# with Qt and those without can share one precompiled header.
function(quorlan_test_compile_options target)
  target_compile_options(${target} PRIVATE -O0 -fPIC)
endfunction()

# A precompiled header shared by test programs: built once for the small program
# `name` (which is never run), then reused by every program that asks for it.
#   quorlan_test_pch(NAME HEADER [LINKS targets...])
# The owner links what the users link, so that both compile with the same flags.
function(quorlan_test_pch name header)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/support/pch_owner.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} test_support GTest::gtest_main)
  quorlan_test_compile_options(${name})
  target_precompile_headers(${name} PRIVATE ${header})
endfunction()

# One GoogleTest executable per test folder, made of its *_test.cpp files.
#   quorlan_tests(NAME [QT] [LONG] [LINKS targets...])
# QT tests get a main that starts a QApplication on the offscreen platform; they
# are built only with the window (QUORLAN_GUI). LONG marks programs with cases
# that run for many seconds: ctest starts them first, so that they do not run on
# alone at the end.
function(quorlan_tests name)
  cmake_parse_arguments(ARG "QT;LONG" "" "LINKS" ${ARGN})
  if(ARG_QT AND NOT QUORLAN_GUI)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
      QUORLAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      QUORLAN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  quorlan_test_compile_options(${name})
  if(QUORLAN_UNITY_TESTS GREATER 0)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUORLAN_UNITY_TESTS})
  endif()
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    target_link_libraries(${name} PRIVATE qt_test_main Qt6::Test)
    target_precompile_headers(${name} REUSE_FROM qt_test_pch)
    set(label qt)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
    target_precompile_headers(${name} REUSE_FROM core_test_pch)
    set(label core)
  endif()
  # `./test.sh --sanitize --core` builds and runs only the Qt-free suites.
  set_property(GLOBAL APPEND PROPERTY QUORLAN_TEST_TARGETS_${label} ${name})
  set(environment "QT_QPA_PLATFORM=offscreen")
  set(cost 1)
  if(ARG_LONG)
    set(cost 100)
  endif()
  if(QUORLAN_TEST_SHARDS GREATER 0)
    # Whole programs, each split into GoogleTest shards: far fewer processes to
    # start, which is what a sanitized run of many small cases spends its time on.
    foreach(shard RANGE 1 ${QUORLAN_TEST_SHARDS})
      math(EXPR index "${shard} - 1")
      add_test(NAME ${name}/${shard}of${QUORLAN_TEST_SHARDS} COMMAND ${name}
               WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${name}/${shard}of${QUORLAN_TEST_SHARDS} PROPERTIES
          ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${QUORLAN_TEST_SHARDS};GTEST_SHARD_INDEX=${index}"
          TIMEOUT 1800 LABELS ${label} COST ${cost})
    endforeach()
  else()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        NO_PRETTY_VALUES  # parameters print as bytes or addresses: keep the stable indices
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600 LABELS ${label} COST ${cost})
  endif()
endfunction()
