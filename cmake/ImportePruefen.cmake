# Fails when a Windows program imports a function that could reach the real world from a
# test: ExitWindowsEx (shut-down, restart, log-off) or ShellExecute* (starting programs).
# Called with -DOBJDUMP=<objdump> -DDATEIEN=<exe;exe;...>
foreach(datei IN LISTS DATEIEN)
  execute_process(COMMAND ${OBJDUMP} -p ${datei} OUTPUT_VARIABLE importe RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${datei}: objdump failed")
  endif()
  string(REGEX MATCHALL "(ExitWindowsEx|ShellExecute[A-Za-z]*)" verboten "${importe}")
  if(verboten)
    list(REMOVE_DUPLICATES verboten)
    message(FATAL_ERROR "${datei} imports ${verboten}")
  endif()
  message(STATUS "${datei}: no system action, no shell start")
endforeach()
