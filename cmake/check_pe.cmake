# Checks a built Windows program or DLL from its PE headers (objdump -p): the
# expected format, optionally the subsystem and the exact exported names, and
# imports only from DLLs every Windows has (the C and C++ run time linked in,
# no MinGW DLLs beside it). DLL_CHARACTERISTICS names the hardening bits the
# file must have (DYNAMIC_BASE with its relocations kept, NX_COMPAT,
# HIGH_ENTROPY_VA); SYMBOLS names the same file before its symbols were
# stripped, which must hold the stack protector's __stack_chk_fail.
#
# cmake -DOBJDUMP=<objdump> -DFILE=<exe or dll> -DFORMAT=PE32|PE32+
#       [-DSUBSYSTEM=2] [-DEXPORTS=a,b,c] [-DDLL_CHARACTERISTICS=DYNAMIC_BASE,NX_COMPAT]
#       [-DSYMBOLS=<unstripped file>]
#       -DSYSTEM_DLLS=a.dll,b.dll -P check_pe.cmake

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

if(DEFINED DLL_CHARACTERISTICS)
  string(REGEX MATCH "DllCharacteristics[ \t]+([0-9a-fA-F]+)" _ "${dump}")
  set(bits_text "${CMAKE_MATCH_1}")
  if(bits_text STREQUAL "")
    list(APPEND problems "no DllCharacteristics in the header")
  else()
    math(EXPR bits "0x${bits_text}")
    set(bit_HIGH_ENTROPY_VA 0x20)
    set(bit_DYNAMIC_BASE 0x40)
    set(bit_NX_COMPAT 0x100)
    string(REPLACE "," ";" wanted "${DLL_CHARACTERISTICS}")
    foreach(name IN LISTS wanted)
      math(EXPR has "${bits} & ${bit_${name}}")
      if(has EQUAL 0)
        list(APPEND problems "DllCharacteristics ${bits_text} lacks ${name}")
      endif()
    endforeach()
    # Relocations stripped (file characteristic 0x1): the loader cannot move it.
    string(REGEX MATCH "\nCharacteristics[ \t]+0x([0-9a-fA-F]+)" _ "${dump}")
    if(CMAKE_MATCH_1 STREQUAL "")
      list(APPEND problems "no file Characteristics in the header")
    else()
      math(EXPR stripped "0x${CMAKE_MATCH_1} & 0x1")
      if(NOT stripped EQUAL 0)
        list(APPEND problems "relocations stripped: DYNAMIC_BASE cannot move it")
      endif()
    endif()
  endif()
endif()

if(DEFINED SYMBOLS)
  execute_process(COMMAND ${OBJDUMP} -t ${SYMBOLS} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed OR NOT symbols MATCHES "[ \t]_?__stack_chk_fail\n")
    list(APPEND problems "no stack protector (__stack_chk_fail is not linked in ${SYMBOLS})")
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
set(hardened "")
if(DEFINED DLL_CHARACTERISTICS)
  set(hardened ", hardened (${DLL_CHARACTERISTICS}, stack protector)")
endif()
message(STATUS "${FILE}: ${FORMAT}, imports only system DLLs (${imported})${hardened}")
