# Checks a built Windows program or DLL from its PE headers (objdump -p): the
# expected format, optionally the subsystem and the exact exported names, and
# imports only from DLLs every Windows has (the C and C++ run time linked in,
# no MinGW DLLs beside it).
#
# cmake -DOBJDUMP=<objdump> -DFILE=<exe or dll> -DFORMAT=PE32|PE32+
#       [-DSUBSYSTEM=2] [-DEXPORTS=a,b,c] -DSYSTEM_DLLS=a.dll,b.dll -P check_pe.cmake

cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${OBJDUMP} -p ${FILE} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump -p ${FILE} failed")
endif()

set(problems "")

string(REGEX MATCH "Magic[ \t]+[0-9a-fA-F]+[ \t]+\\(([A-Z0-9+]+)\\)" _ "${dump}")
if(NOT CMAKE_MATCH_1 STREQUAL FORMAT)
  list(APPEND problems "format is '${CMAKE_MATCH_1}', expected ${FORMAT}")
endif()

if(DEFINED SUBSYSTEM)
  string(REGEX MATCH "Subsystem[ \t]+0*([0-9a-fA-F]+)" _ "${dump}")
  if(NOT CMAKE_MATCH_1 STREQUAL SUBSYSTEM)
    list(APPEND problems "subsystem is '${CMAKE_MATCH_1}', expected ${SUBSYSTEM}")
  endif()
endif()

if(DEFINED EXPORTS)
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" name_table "${dump}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${name_table}")
  set(exports "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${entry}")
    list(APPEND exports "${name}")
  endforeach()
  list(SORT exports)
  string(REPLACE "," ";" expected "${EXPORTS}")
  list(SORT expected)
  if(NOT exports STREQUAL expected)
    list(APPEND problems "exports are '${exports}', expected '${expected}'")
  endif()
endif()

string(TOLOWER "${SYSTEM_DLLS}" system_dlls)
string(REPLACE "," ";" system_dlls "${system_dlls}")
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
set(imported "")
foreach(import IN LISTS imports)
  string(REGEX REPLACE "^DLL Name: " "" dll "${import}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" dll_lower)
  list(APPEND imported ${dll_lower})
  if(NOT dll_lower IN_LIST system_dlls)
    list(APPEND problems "imports from ${dll}, which a clean Windows does not have")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "${FILE}:\n  ${text}")
endif()
message(STATUS "${FILE}: ${FORMAT}, imports only system DLLs (${imported})")
