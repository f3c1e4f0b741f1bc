# Writes a machine hive that lists catalog servers (cmake -P, or included).
#   SNAPDECK_HIVE     the file to write
#   SNAPDECK_LIBDIR   the plug-ins' folder as the hive names it
#   SNAPDECK_SERVERS  "<subkey>|<type>|<file name>" entries, separated by ","

set(key "Software\\Vistrel\\Catalog Servers")
set(text "SNAPDECK REGISTRY 1\n; Written by the build: the catalog servers and their plug-ins.\n[${key}]\n")
string(REPLACE "," ";" servers "${SNAPDECK_SERVERS}")
foreach(entry IN LISTS servers)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 type)
  list(GET fields 2 file)
  if(NOT type MATCHES "^[0-9]+$" OR type GREATER 4294967295)
    message(FATAL_ERROR "The type of ${name} is not a 32-bit number: ${type}")
  endif()
  math(EXPR hex "${type}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "00000000" digits "${hex}")
  string(REGEX MATCH "........$" dword "${digits}")
  set(path "${SNAPDECK_LIBDIR}/${file}")
  if(path MATCHES "[\n\r]")
    message(FATAL_ERROR "A plug-in path holds a line break: ${path}")
  endif()
  string(REPLACE "\\" "\\\\" path "${path}")
  string(REPLACE "\"" "\\\"" path "${path}")
  string(APPEND text "\n[${key}\\${name}]\n\"Type\"=dword:${dword}\n\"ServerPath\"=\"${path}\"\n")
endforeach()
file(WRITE "${SNAPDECK_HIVE}" "${text}")
