# Checks a built KVInstallerHelper.dll from its PE headers (objdump -p):
# the expected machine, the six entry points exported under their undecorated
# names and nothing else, and imports only from DLLs every Windows has (the
# C and C++ run time linked in, no MinGW DLLs beside it).
#
# cmake -DOBJDUMP=<objdump> -DDLL=<dll> -DFORMAT=PE32|PE32+ -P check_exports.cmake

cmake_minimum_required(VERSION 3.20)

set(expected_exports AdvancedEntry EntryPoint1 EntryPoint11 EntryPoint12 EntryPoint2 OnMessage)
set(system_dlls kernel32.dll user32.dll shell32.dll msvcrt.dll)

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump -p ${DLL} failed")
endif()

set(problems "")

string(REGEX MATCH "Magic[ \t]+[0-9a-fA-F]+[ \t]+\\(([A-Z0-9+]+)\\)" _ "${dump}")
if(NOT CMAKE_MATCH_1 STREQUAL FORMAT)
  list(APPEND problems "format is '${CMAKE_MATCH_1}', expected ${FORMAT}")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" name_table "${dump}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${name_table}")
set(exports "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${entry}")
  list(APPEND exports "${name}")
endforeach()
list(SORT exports)
if(NOT exports STREQUAL expected_exports)
  list(APPEND problems "exports are '${exports}', expected '${expected_exports}'")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
foreach(import IN LISTS imports)
  string(REGEX REPLACE "^DLL Name: " "" dll "${import}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" dll_lower)
  if(NOT dll_lower IN_LIST system_dlls)
    list(APPEND problems "imports from ${dll}, which a clean Windows does not have")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "${DLL}:\n  ${text}")
endif()
message(STATUS "${DLL}: ${FORMAT}, exports ${exports}, imports only system DLLs")
