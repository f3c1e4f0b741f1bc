# The machine hive that lists the catalog servers (HKEY_LOCAL_MACHINE,
# key "Software\Vistrel\Catalog Servers", one subkey per plug-in with "Type"
# and "ServerPath"). The build writes build/etc/snapdeck/machine.reg with paths
# relative to the hive's folder; the install writes one with installed paths.

set(SNAPDECK_HIVE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WriteMachineHive.cmake)

# snapdeck_catalog_server(<target> TYPE <number> [NAME <subkey>])
# Lists a plug-in target in the machine hive; the subkey is named after the
# target unless NAME says otherwise.
function(snapdeck_catalog_server target)
  cmake_parse_arguments(S "" "TYPE;NAME" "" ${ARGN})
  if(NOT S_NAME)
    set(S_NAME ${target})
  endif()
  if(NOT S_TYPE MATCHES "^[0-9]+$" OR NOT S_NAME MATCHES "^[A-Za-z0-9 ._-]+$")
    message(FATAL_ERROR "snapdeck_catalog_server(${target}): TYPE wants a number, NAME letters, digits, blanks, '.', '_' or '-'")
  endif()
  set_property(GLOBAL APPEND PROPERTY SNAPDECK_CATALOG_SERVERS "${S_NAME}|${S_TYPE}|$<TARGET_FILE_NAME:${target}>")
endfunction()

# snapdeck_machine_hive(): called once, after every plug-in is listed.
function(snapdeck_machine_hive)
  get_property(servers GLOBAL PROPERTY SNAPDECK_CATALOG_SERVERS)
  string(REPLACE ";" "," servers "${servers}")
  set(hive ${PROJECT_BINARY_DIR}/etc/snapdeck/machine.reg)
  add_custom_command(OUTPUT ${hive}
    COMMAND ${CMAKE_COMMAND} -DSNAPDECK_HIVE=${hive} -DSNAPDECK_LIBDIR=../../lib
            -DSNAPDECK_SERVERS=${servers} -P ${SNAPDECK_HIVE_SCRIPT}
    DEPENDS ${SNAPDECK_HIVE_SCRIPT}
    COMMENT "Writing the machine hive"
    VERBATIM)
  add_custom_target(machine_hive ALL DEPENDS ${hive})
  install(CODE "
    set(SNAPDECK_HIVE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/etc/snapdeck/machine.reg\")
    set(SNAPDECK_LIBDIR \"\${CMAKE_INSTALL_PREFIX}/lib\")
    set(SNAPDECK_SERVERS \"${servers}\")
    message(STATUS \"Installing: \${SNAPDECK_HIVE}\")
    include(\"${SNAPDECK_HIVE_SCRIPT}\")")
endfunction()
