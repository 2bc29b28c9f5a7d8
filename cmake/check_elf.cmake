# Checks that a built Linux program carries the distribution's hardening, from
# its ELF headers and dynamic symbols (readelf): a position-independent
# executable, relocations made read-only at start (RELRO and BIND_NOW), stack
# protection (__stack_chk_fail) and fortified library calls (__*_chk).
#
# cmake -DREADELF=<readelf> -DFILE=<program> -P check_elf.cmake

cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${READELF} --wide --file-header --program-headers --dynamic --dyn-syms ${FILE}
                OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf ${FILE} failed")
endif()

# What the dump must show, and what its absence means.
set(patterns
  "Type:[ \t]+DYN "
  "\\(FLAGS_1\\)[ \t]+Flags:[^\n]* PIE"
  "GNU_RELRO"
  "\\(BIND_NOW\\)|\\(FLAGS(_1)?\\)[ \t]+Flags:[^\n]* (BIND_)?NOW"
  "[ \t]__stack_chk_fail"
  "[ \t]__[a-z0-9_]+_chk(@|[ \t\n])")
set(absences
  "not a position-independent executable (type is not DYN)"
  "no PIE flag in the dynamic section"
  "no GNU_RELRO segment (-z relro)"
  "symbols are bound lazily (no BIND_NOW: -z now)"
  "no stack protector (__stack_chk_fail is not used)"
  "no fortified library call (__*_chk, from -D_FORTIFY_SOURCE)")

set(problems "")
foreach(pattern absence IN ZIP_LISTS patterns absences)
  if(NOT dump MATCHES "${pattern}")
    list(APPEND problems "${absence}")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "${FILE}:\n  ${text}")
endif()
string(REGEX MATCHALL "__[a-z0-9_]+_chk" checked "${dump}")
list(REMOVE_DUPLICATES checked)
list(REMOVE_ITEM checked __stack_chk)
message(STATUS "${FILE}: PIE, RELRO, BIND_NOW, stack protector, fortified calls (${checked})")
