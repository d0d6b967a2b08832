; The installer of the versions up to 1.3.0, kept for the installer check: it installed for
; all users into Program Files. The check installs with it and then updates with Wochora.nsi.
!define VERSION 1.3.0
; The suite's Windows installer: the four programs into Program Files, German Start-menu
; shortcuts that start each program in the user's working folder %APPDATA%\Wochora, App
; Paths so that the shell finds Festora.exe and Rozova.exe by their bare names, Lunox at
; login, and an uninstaller that never touches the day files.
;   makensis -DQUELLE=<folder with the four programs> -DZIEL=<installer.exe> -DVERSION=x.y.z Wochora.nsi
Unicode true
; A 64-bit installer for 64-bit programs: it runs where no 32-bit layer is installed.
Target amd64-unicode
!ifndef QUELLE | ZIEL
  !error "Aufruf: makensis -DQUELLE=<Ordner> -DZIEL=<Datei> -DVERSION=<Version> Wochora.nsi"
!endif

!define APP_PATHS "Software\Microsoft\Windows\CurrentVersion\App Paths"
!define DEINSTALL "Software\Microsoft\Windows\CurrentVersion\Uninstall\Wochora"

Name "Wochora"
OutFile "${ZIEL}"
InstallDir "$PROGRAMFILES64\Wochora"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductName" "Wochora"
VIAddVersionKey /LANG=1031 "FileDescription" "Wochora-Installation"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "Wochora-Team"

LoadLanguageFile "${NSISDIR}\Contrib\Language files\German.nlf"
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!macro Programm DATEI BESCHREIBUNG
  CreateShortcut "$SMPROGRAMS\Wochora\${DATEI}.lnk" "$INSTDIR\${DATEI}.exe" "" "$INSTDIR\${DATEI}.exe" 0 \
    SW_SHOWNORMAL "" "${BESCHREIBUNG}"
  WriteRegStr HKLM "${APP_PATHS}\${DATEI}.exe" "" "$INSTDIR\${DATEI}.exe"
  WriteRegStr HKLM "${APP_PATHS}\${DATEI}.exe" "Path" "$INSTDIR"
!macroend

Section "Wochora"
  SetRegView 64
  SetOutPath "$INSTDIR"
  File "${QUELLE}\Wochora.exe"
  File "${QUELLE}\Festora.exe"
  File "${QUELLE}\Lunox.exe"
  File "${QUELLE}\Rozova.exe"
  WriteUninstaller "$INSTDIR\Deinstallieren.exe"

  ; The shortcuts belong to the installing user; each starts in that user's working folder,
  ; which is the folder current when the shortcut is made.
  SetShellVarContext current
  CreateDirectory "$APPDATA\Wochora"
  CreateDirectory "$SMPROGRAMS\Wochora"
  SetOutPath "$APPDATA\Wochora"
  !insertmacro Programm "Wochora" "Wochenplaner"
  !insertmacro Programm "Festora" "Geburtstagsplaner"
  !insertmacro Programm "Lunox" "Terminerinnerung"
  !insertmacro Programm "Rozova" "Wecker"
  CreateShortcut "$SMPROGRAMS\Wochora\Wochora deinstallieren.lnk" "$INSTDIR\Deinstallieren.exe"
  ; The reminder service runs from login on; the user can switch it off (Task-Manager, Autostart).
  CreateShortcut "$SMSTARTUP\Lunox.lnk" "$INSTDIR\Lunox.exe" "" "$INSTDIR\Lunox.exe" 0 SW_SHOWNORMAL "" \
    "Terminerinnerung"

  WriteRegStr HKLM "${DEINSTALL}" "DisplayName" "Wochora"
  WriteRegStr HKLM "${DEINSTALL}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${DEINSTALL}" "Publisher" "Wochora-Team"
  WriteRegStr HKLM "${DEINSTALL}" "DisplayIcon" "$INSTDIR\Wochora.exe"
  WriteRegStr HKLM "${DEINSTALL}" "UninstallString" '"$INSTDIR\Deinstallieren.exe"'
  WriteRegStr HKLM "${DEINSTALL}" "QuietUninstallString" '"$INSTDIR\Deinstallieren.exe" /S'
  WriteRegDWORD HKLM "${DEINSTALL}" "NoModify" 1
  WriteRegDWORD HKLM "${DEINSTALL}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  Delete "$INSTDIR\Wochora.exe"
  Delete "$INSTDIR\Festora.exe"
  Delete "$INSTDIR\Lunox.exe"
  Delete "$INSTDIR\Rozova.exe"
  Delete "$INSTDIR\Deinstallieren.exe"
  RMDir "$INSTDIR"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Wochora\*.lnk"
  RMDir "$SMPROGRAMS\Wochora"
  Delete "$SMSTARTUP\Lunox.lnk"
  DeleteRegKey HKLM "${APP_PATHS}\Wochora.exe"
  DeleteRegKey HKLM "${APP_PATHS}\Festora.exe"
  DeleteRegKey HKLM "${APP_PATHS}\Lunox.exe"
  DeleteRegKey HKLM "${APP_PATHS}\Rozova.exe"
  DeleteRegKey HKLM "${DEINSTALL}"
  ; $APPDATA\Wochora, with the user's day files, stays as it is.
SectionEnd
