# Each folder under src/ is one library made of the sources it holds, so adding a
# file to a folder needs no change here.
#
#   quorlan_library(NAME [QT] [LINKS targets...])
#
# QT turns on moc/rcc for the folder. Every library sees src/ as its include root,
# so headers are included as "model/problem_state.h".
function(quorlan_library name)
  cmake_parse_arguments(ARG "QT" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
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
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# One GoogleTest executable per test folder, made of its *_test.cpp files.
#   quorlan_tests(NAME [QT] [LINKS targets...])
# QT tests get a main that starts a QApplication on the offscreen platform.
function(quorlan_tests name)
  cmake_parse_arguments(ARG "QT" "" "LINKS" ${ARGN})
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
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    target_link_libraries(${name} PRIVATE qt_test_main Qt6::Test)
    set(label qt)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
    set(label core)
  endif()
  # `./test.sh --sanitize --core` builds and runs only the Qt-free suites.
  set_property(GLOBAL APPEND PROPERTY QUORLAN_TEST_TARGETS_${label} ${name})
  gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      NO_PRETTY_VALUES  # parameters print as bytes or addresses: keep the stable indices
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600 LABELS ${label})
endfunction()
