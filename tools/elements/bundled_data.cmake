# Builds SATKEP.DAT and SATGRD.DAT into OUT from the sources in DATA with the tool TOOL;
# with COMPARE set, checks them against the files in DATA and lists the element file.
file(MAKE_DIRECTORY ${OUT})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${output}${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

run(${TOOL} import ${DATA}/elements.tle --beacons ${DATA}/beacons.txt --out ${OUT}/SATKEP.DAT)
run(${TOOL} station ${DATA}/station.txt --out ${OUT}/SATGRD.DAT)

if(COMPARE)
  foreach(file SATKEP.DAT SATGRD.DAT)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${file} ${DATA}/${file}
                    RESULT_VARIABLE different)
    if(different)
      message(FATAL_ERROR "${file} built from its source differs from data/${file}")
    endif()
  endforeach()
  run(${TOOL} list ${DATA}/SATKEP.DAT)
  foreach(name AO-10 ISS NOAA-15 AO-16 HST TDRS-5)
    if(NOT output MATCHES " ${name} ")
      message(FATAL_ERROR "list does not show ${name}:\n${output}")
    endif()
  endforeach()
  message(STATUS "${output}")
endif()
