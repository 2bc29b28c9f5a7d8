# One run of the shipped program under 32-bit Wine: the passphrase switch,
# a destination folder and containers of four algorithm strings; every output
# must match byte for byte and the exit code must be 0.
#   cmake -DPROGRAM=... -DDATA=... -DWORK=... -DWINE_RUN=... -P smoke_run.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/out")
set(containers report.txt.kve renamed-notes.kve chain.kve gost.txt.kve)
set(outputs report.txt notes.bin chain.csv gost.txt)
set(paths)
foreach(name IN LISTS containers)
  file(COPY "${DATA}/${name}" DESTINATION "${WORK}")
  list(APPEND paths "Z:${WORK}/${name}")
endforeach()
execute_process(COMMAND "${WINE_RUN}" win32 "${PROGRAM}" "/QORTAXLUPN:correct horse battery" -t "Z:${WORK}/out" ${paths}
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status TIMEOUT 1500)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "KVDecrypt.exe ended with ${status}, expected 0")
endif()
foreach(name IN LISTS outputs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${DATA}/expected/${name}" "${WORK}/out/${name}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${name} does not match what was encrypted")
  endif()
  message(STATUS "${name}: identical")
endforeach()
