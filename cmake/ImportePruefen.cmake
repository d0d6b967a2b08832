# Fails when a Windows program imports a function that could reach the real world from a
# test: ExitWindowsEx (shut-down, restart, log-off) or ShellExecute* (starting programs).
# Called with -DOBJDUMP=<objdump> -DDATEIEN=<exe;exe;...>
# With -DNUR_SYSTEM=ON it checks instead that each program imports Windows' own libraries
# only (no Qt, no compiler runtime), so that it runs without anything installed beside it.
foreach(datei IN LISTS DATEIEN)
  execute_process(COMMAND ${OBJDUMP} -p ${datei} OUTPUT_VARIABLE importe RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${datei}: objdump failed")
  endif()
  if(NUR_SYSTEM)
    string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${importe}")
    foreach(dll IN LISTS dlls)
      string(REPLACE "DLL Name: " "" dll "${dll}")
      string(TOLOWER "${dll}" klein)
      if(klein MATCHES "^(qt|lib|.*gcc|.*stdc|.*pthread)")
        message(FATAL_ERROR "${datei} imports ${dll}")
      endif()
    endforeach()
    message(STATUS "${datei}: ${dlls}")
    continue()
  endif()
  string(REGEX MATCHALL "(ExitWindowsEx|ShellExecute[A-Za-z]*)" verboten "${importe}")
  if(verboten)
    list(REMOVE_DUPLICATES verboten)
    message(FATAL_ERROR "${datei} imports ${verboten}")
  endif()
  message(STATUS "${datei}: no system action, no shell start")
endforeach()
