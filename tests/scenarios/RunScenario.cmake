# Runs one scenario script through ropebox-sim and checks what the script's header asks for:
#   # exit: 2               the exit status (default 0)
#   # stderr: some text     stderr contains the text (any number of these lines)
#   # stdout: some text     stdout contains the text
# Usage: cmake -DSIM=<ropebox-sim> -DSCRIPT=<path relative to this folder> -P RunScenario.cmake
if(NOT SIM OR NOT SCRIPT)
  message(FATAL_ERROR "RunScenario.cmake needs -DSIM=<ropebox-sim> and -DSCRIPT=<script>")
endif()
get_filename_component(_here ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)

set(_exit 0)
set(_stderr "")
set(_stdout "")
file(STRINGS ${_here}/${SCRIPT} _lines)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^# exit: *([0-9]+) *$")
    set(_exit ${CMAKE_MATCH_1})
  elseif(_line MATCHES "^# stderr: (.*)$")
    list(APPEND _stderr "${CMAKE_MATCH_1}")
  elseif(_line MATCHES "^# stdout: (.*)$")
    list(APPEND _stdout "${CMAKE_MATCH_1}")
  endif()
endforeach()

execute_process(COMMAND ${SIM} run ${SCRIPT}
                WORKING_DIRECTORY ${_here}
                RESULT_VARIABLE _rc
                OUTPUT_VARIABLE _out
                ERROR_VARIABLE _err)

set(_problems "")
if(NOT "${_rc}" STREQUAL "${_exit}")
  string(APPEND _problems "exit status ${_rc}, expected ${_exit}\n")
endif()
foreach(_want IN LISTS _stderr)
  string(FIND "${_err}" "${_want}" _at)
  if(_at EQUAL -1)
    string(APPEND _problems "stderr lacks: ${_want}\n")
  endif()
endforeach()
foreach(_want IN LISTS _stdout)
  string(FIND "${_out}" "${_want}" _at)
  if(_at EQUAL -1)
    string(APPEND _problems "stdout lacks: ${_want}\n")
  endif()
endforeach()
if(_problems)
  string(SUBSTRING "${_out}" 0 4000 _outShort)
  message(FATAL_ERROR "${SCRIPT}:\n${_problems}--- stderr:\n${_err}--- stdout (start):\n${_outShort}")
endif()
