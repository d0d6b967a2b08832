# The Windows programs' resources: each program's picture as an icon in every size the
# shell asks for (painted at build time like the Linux icons), its German version
# information and its manifest, compiled by windres into the program.
#   wochora_windows_ressourcen(<program>)  called for each of the four programs
enable_language(RC)
include(ExternalProject)
find_program(WOCHORA_ICOTOOL icotool REQUIRED)

# A cross build cannot run what it builds: the painter is built apart, for the build machine
# and with its Qt (the same version, so the same pictures).
set(wochora_maler ${CMAKE_BINARY_DIR}/maler-host/wochora_bilder_malen)
ExternalProject_Add(wochora_maler_host
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/packaging/windows/maler
  BINARY_DIR ${CMAKE_BINARY_DIR}/maler-host
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${wochora_maler})

# Small icons at 100–250 % scale (16–40), large ones (32–96) and Explorer's big views.
set(wochora_symbolgroessen 16 20 24 32 40 48 64 96 128 256)
set(wochora_bilder ${CMAKE_BINARY_DIR}/bilder)
set(wochora_symbole ${CMAKE_BINARY_DIR}/symbole)
set(bilder_dateien "")
foreach(name wochora festora lunox rozova)
  foreach(g IN LISTS wochora_symbolgroessen)
    list(APPEND bilder_dateien ${wochora_bilder}/${g}x${g}/apps/${name}.png)
  endforeach()
endforeach()
add_custom_command(OUTPUT ${bilder_dateien}
                   COMMAND ${wochora_maler} ${wochora_bilder} ${wochora_symbolgroessen}
                   DEPENDS wochora_maler_host ${wochora_maler}
                   COMMENT "Die Programmbilder in den Größen der Windows-Symbole malen")
set(symbol_dateien "")
foreach(name wochora festora lunox rozova)
  set(klein "")
  foreach(g IN LISTS wochora_symbolgroessen)
    if(g LESS 256)
      list(APPEND klein ${wochora_bilder}/${g}x${g}/apps/${name}.png)
    endif()
  endforeach()
  # The small sizes as bitmaps, which every part of Windows reads; 256 as PNG, as the shell
  # keeps it.
  add_custom_command(OUTPUT ${wochora_symbole}/${name}.ico
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${wochora_symbole}
                     COMMAND ${WOCHORA_ICOTOOL} -c -o ${wochora_symbole}/${name}.ico ${klein}
                             --raw=${wochora_bilder}/256x256/apps/${name}.png
                     DEPENDS ${bilder_dateien})
  list(APPEND symbol_dateien ${wochora_symbole}/${name}.ico)
endforeach()
add_custom_target(wochora_symbole DEPENDS ${symbol_dateien})

set(wochora_beschreibung_Wochora "Wochenplaner")
set(wochora_beschreibung_Festora "Geburtstagsplaner")
set(wochora_beschreibung_Lunox "Terminerinnerung")
set(wochora_beschreibung_Rozova "Wecker")

function(wochora_windows_ressourcen programm)
  string(TOLOWER ${programm} name)
  set(PROGRAMM ${programm})
  set(BESCHREIBUNG ${wochora_beschreibung_${programm}})
  set(VERSION_VIER ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  set(VERSION_KOMMA ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
  set(SYMBOL ${wochora_symbole}/${name}.ico)
  set(ordner ${CMAKE_BINARY_DIR}/ressourcen)
  set(MANIFEST ${ordner}/${programm}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/Programm.manifest.in ${MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/Programm.rc.in ${ordner}/${programm}.rc @ONLY)
  target_sources(${programm} PRIVATE ${ordner}/${programm}.rc)
  # windres reads both files itself: a new picture or manifest compiles the resources anew.
  set_source_files_properties(${ordner}/${programm}.rc PROPERTIES OBJECT_DEPENDS "${SYMBOL};${MANIFEST}")
  add_dependencies(${programm} wochora_symbole)
endfunction()
