# zintaro_module(NAME <target> DIR <folder> [DEPS <targets...>] [BACKENDS <sub-folders...>])
# A static library of every .cpp under DIR (recursively), except the backend
# sub-folders named in BACKENDS: each of those is a library of its own (see
# zintaro_backend), so only what links a backend can call it.
function(zintaro_module)
  cmake_parse_arguments(M "" "NAME;DIR" "DEPS;BACKENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${M_DIR}/*.cpp")
  foreach(sub ${M_BACKENDS})
    list(FILTER sources EXCLUDE REGEX "^${M_DIR}/${sub}/")
  endforeach()
  if(sources)
    add_library(${M_NAME} STATIC ${sources})
  else()
    add_library(${M_NAME} INTERFACE)
  endif()
  get_target_property(kind ${M_NAME} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${M_NAME} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
  else()
    target_include_directories(${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
  endif()
endfunction()

# zintaro_backend(NAME <target> DIR <folder> DEPS <engine targets...> LIBS <third-party targets...>)
# One backend: the .cpp files of DIR, implementing an interface of the module
# above it. The third-party library is linked privately, so its headers reach
# nothing that merely links the backend.
function(zintaro_backend)
  cmake_parse_arguments(B "" "NAME;DIR" "DEPS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${B_DIR}/*.cpp")
  add_library(${B_NAME} STATIC ${sources})
  target_include_directories(${B_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${B_NAME} PUBLIC ${B_DEPS} PRIVATE ${B_LIBS})
endfunction()

# zintaro_test(NAME <exe> DIR <folder> DEPS <targets...>)
# One GoogleTest executable from every .cpp under DIR, registered with CTest.
function(zintaro_test)
  cmake_parse_arguments(T "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${T_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${T_NAME} ${sources})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} zintaro_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    ZINTARO_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
    ZINTARO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
