# Helpers shared by the module and test folders.

# snapdeck_static_library(<name> <folder> [RECURSE] [DEPS <libs...>])
# A static PIC library made of every .cpp/.c in <folder>; with RECURSE, of its
# subfolders too.
function(snapdeck_static_library name folder)
  cmake_parse_arguments(L "RECURSE" "" "DEPS" ${ARGN})
  if(L_RECURSE)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.c")
  else()
    file(GLOB _srcs CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.c")
  endif()
  if(NOT _srcs)
    # A folder that holds only headers so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_DEPS})
endfunction()

# snapdeck_test(<name> LABEL <labels...> SOURCES <files...> LIBS <libs...>)
# One GoogleTest executable; every test case becomes a CTest test with the labels.
# Test cases whose name holds "Threads" run threads of their own: they take
# the label threads as well, which the ThreadSanitizer run (make test-tsan) takes.
function(snapdeck_test name)
  cmake_parse_arguments(T "" "" "LABEL;SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES TIMEOUT 300)
  # The labels go on once the tests are known: the discovery passes its
  # properties as one flat list, in which two labels would fall apart.
  set(_thread_labels ${T_LABEL} threads)
  list(REMOVE_DUPLICATES _thread_labels)
  set(_labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${_labels_file}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABEL}\")\n"
    "  foreach(_test IN LISTS ${name}_TESTS)\n"
    "    if(_test MATCHES \"Threads\")\n"
    "      set_tests_properties(\${_test} PROPERTIES LABELS \"${_thread_labels}\")\n"
    "    endif()\n"
    "  endforeach()\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_labels_file})
  # Window tests share one virtual screen: a window of one test would cover
  # the pixels another reads.
  if("gui" IN_LIST T_LABEL)
    snapdeck_test_resource_lock(${name} virtual_screen)
  endif()
endfunction()

# snapdeck_test_resource_lock(<name> <resource>)
# The test executable's tests run one at a time with every other test that
# locks the same resource (the virtual screen that window tests read).
function(snapdeck_test_resource_lock name resource)
  set(_lock_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_lock.cmake)
  file(WRITE ${_lock_file}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES RESOURCE_LOCK ${resource})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_lock_file})
endfunction()

# snapdeck_test_folder(<name> <folder> LABEL <labels...> LIBS <libs...>)
# One test executable from every .cpp in a tests/ folder.
function(snapdeck_test_folder name folder)
  cmake_parse_arguments(T "" "" "LABEL;LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${folder}/*.cpp")
  if(_srcs)
    snapdeck_test(${name} LABEL ${T_LABEL} SOURCES ${_srcs} LIBS ${T_LIBS})
  endif()
endfunction()

# The build tree has the installed layout: programs in bin/, shared libraries
# and plug-ins in lib/, the machine hive in etc/snapdeck/. Shipped targets find
# their libraries through $ORIGIN, so the build tree runs as an installed copy does.

# snapdeck_program(<target>)
function(snapdeck_program target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/../lib")
  install(TARGETS ${target} RUNTIME DESTINATION bin)
endfunction()

# snapdeck_module(<target> [EXPORTS <version script>] [HIDE_ARCHIVES <libs...>])
# A shared library or plug-in. With EXPORTS its dynamic symbols are exactly
# those the script names; the static libraries linked into it stay its own.
# A script ending in ".in" is run through the C preprocessor first, so that
# it can name the entry points of an interface's X-macro list.
# A module that exports functions of a static library it links (the image-file
# factories) names the archives to hide instead of hiding them all.
function(snapdeck_module target)
  cmake_parse_arguments(M "" "EXPORTS" "HIDE_ARCHIVES" ${ARGN})
  if(M_EXPORTS MATCHES "\\.in$")
    set(_script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    add_custom_command(OUTPUT ${_script}
      COMMAND ${CMAKE_CXX_COMPILER} -E -P -x c++ -I${PROJECT_SOURCE_DIR} -MD -MF ${_script}.d -MT ${_script}
              ${M_EXPORTS} -o ${_script}
      DEPENDS ${M_EXPORTS}
      DEPFILE ${_script}.d
      COMMENT "Version script of ${target}"
      VERBATIM)
    add_custom_target(${target}_exports DEPENDS ${_script})
    add_dependencies(${target} ${target}_exports)
    set(M_EXPORTS ${_script})
  endif()
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")
  if(M_HIDE_ARCHIVES)
    list(TRANSFORM M_HIDE_ARCHIVES PREPEND lib)
    list(TRANSFORM M_HIDE_ARCHIVES APPEND .a)
    list(JOIN M_HIDE_ARCHIVES ":" _hidden)
    target_link_options(${target} PRIVATE -Wl,--exclude-libs,${_hidden})
  else()
    target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
  endif()
  if(M_EXPORTS)
    target_link_options(${target} PRIVATE -Wl,--version-script=${M_EXPORTS})
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${M_EXPORTS})
  endif()
  # clang leaves the sanitizer runtime to the executable, so a fuzz build's
  # shared libraries have undefined sanitizer symbols.
  if(NOT SNAPDECK_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION lib)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/MachineHive.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake)
