# Warning flags for the project's own targets (not applied to third-party headers, which come in as SYSTEM).
function(qv_warnings target)
  # -Wno-missing-field-initializers: designated initializers leave the fields they skip at their defaults on
  # purpose (definition structs), which GCC would otherwise warn about.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wimplicit-fallthrough -Wno-missing-field-initializers)
  if(CI_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Links `prefix` + each name into `target`. A name with no such target stops the configure: a misspelt,
# renamed or not-yet-written module is never silently left out of the build.
function(qv_link_modules target scope prefix)
  foreach(_m IN LISTS ARGN)
    if(NOT TARGET ${prefix}${_m})
      message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: ${target} lists the module ${_m}, but there is no target ${prefix}${_m}")
    endif()
    target_link_libraries(${target} ${scope} ${prefix}${_m})
  endforeach()
endfunction()

# Declares a static library from every .cpp in a folder, so parallel work in separate folders never edits one list.
function(qv_library name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT _srcs)
    # Headers only so far (a module being written): an empty unit keeps the tree configurable.
    set(_srcs "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${_srcs}" "// no sources yet\n")
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  qv_warnings(${name})
endfunction()

# One GoogleTest executable per folder of tests; each test case becomes a CTest test.
function(qv_test_suite name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  qv_warnings(${name})
  # Each build tree keeps its tests' temporary files apart, so two builds' suites running at once on one
  # machine never share a folder (or a data-folder lock) through the system's temporary directory. The
  # environment goes through a launcher: gtest_discover_tests splits a list-valued ENVIRONMENT property.
  file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/test-tmp")
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;ALSOFT_DRIVERS=null;TMPDIR=${PROJECT_BINARY_DIR}/test-tmp")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# Adds every direct sub-folder of `dir` that carries its own CMakeLists.txt.
function(qv_add_subfolders dir)
  file(GLOB _children LIST_DIRECTORIES true "${dir}/*")
  list(SORT _children)
  foreach(_child IN LISTS _children)
    if(IS_DIRECTORY "${_child}" AND EXISTS "${_child}/CMakeLists.txt")
      add_subdirectory("${_child}")
    endif()
  endforeach()
endfunction()

# Generates `<binary dir>/generated/<header>` holding `inline constexpr uint64_t <constant>`, a hash of the files
# given (globs relative to the current source folder), remade whenever one of them changes. Caches of data a module
# makes put it in their keys, so an edit to the code that makes the data retires what the old code cached.
function(qv_source_salt target header constant)
  file(GLOB _files CONFIGURE_DEPENDS ${ARGN})
  list(SORT _files)
  set(_out "${CMAKE_CURRENT_BINARY_DIR}/generated/${header}")
  add_custom_command(OUTPUT "${_out}"
    COMMAND ${CMAKE_COMMAND} "-DOUT=${_out}" "-DCONSTANT=${constant}" "-DFILES=${_files}"
            -P "${PROJECT_SOURCE_DIR}/cmake/source_salt.cmake"
    DEPENDS ${_files} "${PROJECT_SOURCE_DIR}/cmake/source_salt.cmake"
    COMMENT "Hashing the sources behind ${constant}" VERBATIM)
  target_sources(${target} PRIVATE "${_out}")
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/generated")
endfunction()
