; The suite's Windows installer, for the current user alone and without administrator rights:
; the four programs into %LOCALAPPDATA%\Programs\Wochora, German Start-menu shortcuts that
; start each program in the user's working folder %APPDATA%\Wochora, App Paths so that the
; shell finds Festora.exe and Rozova.exe by their bare names, Lunox at login, the licence as a
; page and as COPYING.txt beside the programs, a last page that starts Wochora and Lunox, and an
; uninstaller that never touches the day files. Running programs of the suite are asked to
; end before their files are replaced or removed; none is ever killed.
;   makensis -DQUELLE=<folder with the four programs> -DSYMBOLE=<folder with wochora.ico>
;            -DZIEL=<installer.exe> -DVERSION=x.y.z [-DLIZENZ=<COPYING>] Wochora.nsi
; Exit codes: 0 done, 1 cancelled by the user, 2 a program of the suite still runs (nothing
; was replaced or removed), 3 an older installation for all users is in the way, 4 the
; uninstaller could not remove everything.
Unicode true
; A 64-bit installer for 64-bit programs: it runs where no 32-bit layer is installed.
Target amd64-unicode
!ifndef QUELLE | SYMBOLE | ZIEL | VERSION
  !error "Aufruf: makensis -DQUELLE=<Ordner> -DSYMBOLE=<Ordner> -DZIEL=<Datei> -DVERSION=<Version> Wochora.nsi"
!endif

!ifndef LIZENZ
  !define LIZENZ "${__FILEDIR__}/../../COPYING"
!endif

!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include MUI2.nsh

!define APP_PATHS "Software\Microsoft\Windows\CurrentVersion\App Paths"
!define DEINSTALL "Software\Microsoft\Windows\CurrentVersion\Uninstall\Wochora"
; How long the programs get to end after being asked, in quarter seconds.
!define WARTEN_VIERTEL 60

Name "Wochora"
OutFile "${ZIEL}"
InstallDir "$LOCALAPPDATA\Programs\Wochora"
; An update goes where the last installation went.
InstallDirRegKey HKCU "${DEINSTALL}" "InstallLocation"
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma
; A file that cannot be written ends the installation instead of being skipped.
AllowSkipFiles off
; The line at the bottom of each page names no tool.
BrandingText " "
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductName" "Wochora"
VIAddVersionKey /LANG=1031 "FileDescription" "Wochora-Installation"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "Wochora-Team"

!define MUI_ICON "${SYMBOLE}\wochora.ico"
!define MUI_UNICON "${SYMBOLE}\wochora.ico"
!insertmacro MUI_PAGE_LICENSE "${LIZENZ}"
; NSIS writes sizes with a decimal point ("12.3 MB"); the folder page gets them in German.
!define MUI_PAGE_CUSTOMFUNCTION_SHOW GroessenZeigen
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; Checked: whoever installs mostly wants to begin. Lunox comes along, as it does at login.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Wochora jetzt starten"
!define MUI_FINISHPAGE_RUN_FUNCTION ProgrammeStarten
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Die Programme von Wochora werden aus dem unten angegebenen Ordner entfernt. \
  Ihre Termine und Geburtstage (die Tagesdateien in Ihrem Arbeitsordner) bleiben erhalten. \
  $_CLICK"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"
; The sizes on the folder page are written by GroessenZeigen.
SpaceTexts none

; The folder whose programs are to end: this installation's or an older one's.
Var Ordner
Var AlteDeinstallation
; "|hwnd|hwnd|…|": the dialogs the suite's programs showed before they were asked to end.
Var Dialoge
; 1 once this installer ended a running Lunox: it starts it again when it is done.
Var LunoxBeendet

; Installer and uninstaller each need their own copy of a function.
!macro Funktionen UN

; $0: a program file. $1 becomes 1 when a running program was started from it: Windows lets
; nobody write to the file of a running program, whoever started it.
Function ${UN}Belegt
  StrCpy $1 0
  IfFileExists "$0" 0 belegt_ende
  ; GENERIC_WRITE, every kind of sharing, OPEN_EXISTING
  System::Call 'kernel32::CreateFileW(w r0, i 0x40000000, i 7, p 0, i 3, i 0, p 0) p .r2 ?e'
  Pop $3
  ${If} $2 = -1
    ; ERROR_SHARING_VIOLATION; any other refusal is no running program.
    ${If} $3 = 32
      StrCpy $1 1
    ${EndIf}
  ${Else}
    System::Call 'kernel32::CloseHandle(p r2)'
  ${EndIf}
  belegt_ende:
FunctionEnd

; $R0 becomes the German list of the programs in $Ordner that still run ("" when none),
; $R6 their number.
Function ${UN}LaufendeSuchen
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $R7
  StrCpy $R0 ""
  StrCpy $R7 ""
  StrCpy $R6 0
  ${ForEach} $4 1 4 + 1
    ${Select} $4
      ${Case} 1
        StrCpy $2 "Wochora"
      ${Case} 2
        StrCpy $2 "Festora"
      ${Case} 3
        StrCpy $2 "Lunox"
      ${CaseElse}
        StrCpy $2 "Rozova"
    ${EndSelect}
    StrCpy $0 "$Ordner\$2.exe"
    Push $2
    Call ${UN}Belegt
    Pop $2
    ${If} $1 = 1
      IntOp $R6 $R6 + 1
      ${If} $R7 != ""
        ${If} $R0 == ""
          StrCpy $R0 $R7
        ${Else}
          StrCpy $R0 "$R0, $R7"
        ${EndIf}
      ${EndIf}
      StrCpy $R7 $2
    ${EndIf}
  ${Next}
  ${If} $R0 == ""
    StrCpy $R0 $R7
  ${Else}
    StrCpy $R0 "$R0 und $R7"
  ${EndIf}
  Pop $R7
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; $R1 becomes the German list of Wochora, Festora and Rozova from $Ordner that still run
; ("" when none), $R2 their number.
Function ${UN}VomBenutzerZuBeenden
  ; Belegt uses $0 to $3.
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  StrCpy $R1 ""
  StrCpy $R2 0
  StrCpy $5 ""
  ${ForEach} $4 1 3 + 1
    ${Select} $4
      ${Case} 1
        StrCpy $6 "Wochora"
      ${Case} 2
        StrCpy $6 "Festora"
      ${CaseElse}
        StrCpy $6 "Rozova"
    ${EndSelect}
    StrCpy $0 "$Ordner\$6.exe"
    Call ${UN}Belegt
    ${If} $1 = 1
      IntOp $R2 $R2 + 1
      ${If} $5 != ""
        ${If} $R1 == ""
          StrCpy $R1 $5
        ${Else}
          StrCpy $R1 "$R1, $5"
        ${EndIf}
      ${EndIf}
      StrCpy $5 $6
    ${EndIf}
  ${Next}
  ${If} $R1 == ""
    StrCpy $R1 $5
  ${Else}
    StrCpy $R1 "$R1 und $5"
  ${EndIf}
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Asks each main window of a program started from $R9 to close, as its close button would:
; the program may still ask its question (Wochora does) or refuse. Dialogs and questions
; belong to a main window and are left alone, so no open input is thrown away.
Function ${UN}FensterSchliessen
  StrCpy $R1 0
  ${Do}
    System::Call 'user32::FindWindowExW(p 0, p R1, p 0, p 0) p .R1'
    ${If} $R1 = 0
      ${Break}
    ${EndIf}
    System::Call 'user32::IsWindowVisible(p R1) i .R2'
    ; GW_OWNER
    System::Call 'user32::GetWindow(p R1, i 4) p .R3'
    ${If} $R2 = 0
    ${OrIf} $R3 <> 0
      ${Continue}
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p R1, *i .R3)'
    ; PROCESS_QUERY_LIMITED_INFORMATION
    System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i R3) p .R4'
    ${If} $R4 = 0
      ${Continue}
    ${EndIf}
    System::Call 'kernel32::QueryFullProcessImageNameW(p R4, i 0, w .R5, *i ${NSIS_MAX_STRLEN}) i .R2'
    System::Call 'kernel32::CloseHandle(p R4)'
    ${If} $R2 <> 0
    ${AndIf} $R5 == $R9
      ; Its question may come to the front, above the installer, where the user sees it.
      System::Call 'user32::AllowSetForegroundWindow(i R3)'
      ; WM_CLOSE, posted: a question of the program must not hold up the installer.
      System::Call 'user32::PostMessageW(p R1, i 0x0010, p 0, p 0)'
    ${EndIf}
  ${Loop}
FunctionEnd

; $0 becomes the user's SID as text ("S-1-5-21-…"), "" when it cannot be read.
Function ${UN}BenutzerSid
  StrCpy $0 ""
  System::Call 'kernel32::GetCurrentProcess() p .r1'
  ; TOKEN_QUERY
  System::Call 'advapi32::OpenProcessToken(p r1, i 8, *p .r2) i .r3'
  ${If} $3 <> 0
    ; TOKEN_USER: the SID's address first, the SID behind it; 256 bytes hold the largest.
    System::Alloc 256
    Pop $4
    ; TokenUser
    System::Call 'advapi32::GetTokenInformation(p r2, i 1, p r4, i 256, *i .r5) i .r3'
    ${If} $3 <> 0
      System::Call '*$4(p .r5)'
      System::Call 'advapi32::ConvertSidToStringSidW(p r5, *p .r6) i .r3'
      ${If} $3 <> 0
        System::Call 'kernel32::lstrcpynW(w .r0, p r6, i ${NSIS_MAX_STRLEN})'
        System::Call 'kernel32::LocalFree(p r6)'
      ${EndIf}
    ${EndIf}
    System::Free $4
    System::Call 'kernel32::CloseHandle(p r2)'
  ${EndIf}
FunctionEnd

; Sets the event named $0 if it exists.
Function ${UN}EreignisSetzen
  ; EVENT_MODIFY_STATE
  System::Call 'kernel32::OpenEventW(i 0x0002, i 0, w r0) p .r2'
  ${If} $2 <> 0
    System::Call 'kernel32::SetEvent(p r2)'
    System::Call 'kernel32::CloseHandle(p r2)'
  ${EndIf}
FunctionEnd

; Lunox waits on an event of this user, in the machine's namespace, and ends when it is set.
; A Lunox of an earlier version waits on one of the session's, under the user's name. Without
; a Lunox there is no event, and nothing to do.
Function ${UN}LunoxBitten
  Call ${UN}BenutzerSid
  ${If} $0 != ""
    StrCpy $0 "Global\Wochora-Lunox-beenden-$0"
    Call ${UN}EreignisSetzen
  ${EndIf}
  System::Call 'advapi32::GetUserNameW(w .r0, *i ${NSIS_MAX_STRLEN}) i .r1'
  ${If} $1 <> 0
    StrCpy $0 "Local\Wochora-Lunox-beenden-$0"
    Call ${UN}EreignisSetzen
  ${EndIf}
FunctionEnd

; Calls $R7 with each visible dialog ($R1, a window with an owner) of a program of the suite
; in $Ordner.
Function ${UN}DialogeDurchgehen
  StrCpy $R1 0
  ${Do}
    System::Call 'user32::FindWindowExW(p 0, p R1, p 0, p 0) p .R1'
    ${If} $R1 = 0
      ${Break}
    ${EndIf}
    System::Call 'user32::IsWindowVisible(p R1) i .R2'
    ; GW_OWNER
    System::Call 'user32::GetWindow(p R1, i 4) p .R3'
    ${If} $R2 = 0
    ${OrIf} $R3 = 0
      ${Continue}
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p R1, *i .R3)'
    ; PROCESS_QUERY_LIMITED_INFORMATION
    System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i R3) p .R4'
    ${If} $R4 = 0
      ${Continue}
    ${EndIf}
    System::Call 'kernel32::QueryFullProcessImageNameW(p R4, i 0, w .R5, *i ${NSIS_MAX_STRLEN}) i .R2'
    System::Call 'kernel32::CloseHandle(p R4)'
    ${If} $R2 <> 0
      ${If} $R5 == "$Ordner\Wochora.exe"
      ${OrIf} $R5 == "$Ordner\Festora.exe"
      ${OrIf} $R5 == "$Ordner\Rozova.exe"
        Call $R7
      ${EndIf}
    ${EndIf}
  ${Loop}
FunctionEnd

Function ${UN}DialogMerken
  StrCpy $Dialoge "$Dialoge$R1|"
FunctionEnd

; A question that this installer's close request brought up ("Soll Wochora beendet
; werden?") is closed as its close button would close it: "Nein". What the user had open
; before stays.
Function ${UN}DialogSchliessen
  ClearErrors
  ${WordFind} $Dialoge "|$R1|" "E#" $R2
  ${If} ${Errors}
    ; WM_CLOSE
    System::Call 'user32::PostMessageW(p R1, i 0x0010, p 0, p 0)'
  ${EndIf}
FunctionEnd

; Once the installer gives up, the questions it caused go: a "Ja" later would end a program
; for an update that no longer comes.
Function ${UN}FragenSchliessen
  GetFunctionAddress $R7 ${UN}DialogSchliessen
  Call ${UN}DialogeDurchgehen
FunctionEnd

; Asks the programs in $Ordner to end and waits for them; what still runs after the wait is
; named to the user, who may end it and try again. $R0 is "" when none runs any more, else
; the list of those still running (the user cancelled, or the installer is silent).
Function ${UN}ProgrammeBeenden
  ${Do}
    Call ${UN}LaufendeSuchen
    ${If} $R0 == ""
      Return
    ${EndIf}
    DetailPrint "Beenden: $R0"
    ; Lunox last, once nothing else runs: an update that another program holds up leaves the
    ; reminders running.
    ${If} $R0 == "Lunox"
      StrCpy $LunoxBeendet 1
      Call ${UN}LunoxBitten
    ${EndIf}
    StrCpy $Dialoge "|"
    GetFunctionAddress $R7 ${UN}DialogMerken
    Call ${UN}DialogeDurchgehen
    StrCpy $R9 "$Ordner\Wochora.exe"
    Call ${UN}FensterSchliessen
    StrCpy $R9 "$Ordner\Festora.exe"
    Call ${UN}FensterSchliessen
    StrCpy $R9 "$Ordner\Rozova.exe"
    Call ${UN}FensterSchliessen
    StrCpy $R8 0
    ${Do}
      Sleep 250
      Call ${UN}LaufendeSuchen
      ; Again and again: a Lunox that was still starting opens its channel only now.
      ${If} $R0 == "Lunox"
        StrCpy $LunoxBeendet 1
        Call ${UN}LunoxBitten
      ${EndIf}
      IntOp $R8 $R8 + 1
      ${If} $R0 == ""
      ${OrIf} $R8 >= ${WARTEN_VIERTEL}
        ${Break}
      ${EndIf}
    ${Loop}
    ${If} $R0 == ""
      Return
    ${EndIf}
    ; The box names no button: Windows writes them in its own language. Lunox is this
    ; installer's to end; the user is asked only for the programs that may hold input.
    Call ${UN}VomBenutzerZuBeenden
    ${If} $R1 == ""
      StrCpy $R1 "Lunox hat sich noch nicht beendet. Versuchen Sie es in einem Augenblick noch einmal."
    ${ElseIf} $R2 = 1
      StrCpy $R1 "$R1 läuft noch. Bitte beenden Sie es; fragt es, ob es wirklich beendet werden soll, \
        antworten Sie mit „Ja“. Versuchen Sie es dann noch einmal."
    ${Else}
      StrCpy $R1 "$R1 laufen noch. Bitte beenden Sie sie; fragt eines, ob es wirklich beendet werden soll, \
        antworten Sie mit „Ja“. Versuchen Sie es dann noch einmal."
    ${EndIf}
    DetailPrint $R1
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$R1$\r$\n$\r$\nWer abbricht, behält alles, wie es war." \
      /SD IDCANCEL IDRETRY weiter
    Call ${UN}FragenSchliessen
    Return
    weiter:
  ${Loop}
FunctionEnd
!macroend
!insertmacro Funktionen ""
!insertmacro Funktionen "un."

; An installation from an earlier version went into Program Files for all users, with
; administrator rights. Its files and entries cannot be touched from here: its own
; uninstaller removes it, after the user agreed and Windows asked for those rights. Silent,
; the installer changes nothing and ends with exit code 3.
Function AlteInstallationEntfernen
  SetRegView 64
  ${Do}
    ReadRegStr $AlteDeinstallation HKLM "${DEINSTALL}" "UninstallString"
    ${If} $AlteDeinstallation == ""
      Return
    ${EndIf}
    ; '"C:\Program Files\Wochora\Deinstallieren.exe"'
    StrCpy $1 $AlteDeinstallation 1
    ${If} $1 == '"'
      StrCpy $AlteDeinstallation $AlteDeinstallation "" 1
      StrCpy $AlteDeinstallation $AlteDeinstallation -1
    ${EndIf}
    ${GetParent} $AlteDeinstallation $Ordner
    ${IfThen} ${Silent} ${|} SetErrorLevel 3 ${|}
    ${IfThen} ${Silent} ${|} Quit ${|}
    MessageBox MB_YESNO|MB_ICONQUESTION "Auf diesem Computer ist noch eine ältere Installation von Wochora für \
      alle Benutzer, in „$Ordner“. Die neue Installation gehört nur Ihnen und braucht keine Administratorrechte; \
      die ältere muss vorher mit ihrer eigenen Deinstallation entfernt werden, und die fragt nach \
      Administratorrechten.$\r$\n$\r$\nIhre Termine und Geburtstage bleiben erhalten.$\r$\n$\r$\nSoll die \
      Deinstallation der älteren Installation jetzt starten? Sonst endet diese Installation." IDYES entfernen
    SetErrorLevel 3
    Quit
    entfernen:
    ; Its running programs first: a running one would stay behind.
    Call ProgrammeBeenden
    ${If} $R0 != ""
      SetErrorLevel 2
      Quit
    ${EndIf}
    ClearErrors
    ExecShellWait "open" "$AlteDeinstallation"
    ${If} ${Errors}
      MessageBox MB_OK|MB_ICONEXCLAMATION "Die Deinstallation der älteren Installation konnte nicht gestartet werden."
    ${Else}
      ; The uninstaller hands over to a copy of itself and returns at once: the user says
      ; when it is done.
      MessageBox MB_OKCANCEL|MB_ICONINFORMATION "Bestätigen Sie, sobald die Deinstallation der älteren Installation \
        beendet ist." IDOK weiter
      SetErrorLevel 3
      Quit
      weiter:
    ${EndIf}
  ${Loop}
FunctionEnd

Function .onInit
  SetShellVarContext current
  Call AlteInstallationEntfernen
FunctionEnd

!macro Programm DATEI BESCHREIBUNG
  CreateShortcut "$SMPROGRAMS\Wochora\${DATEI}.lnk" "$INSTDIR\${DATEI}.exe" "" "$INSTDIR\${DATEI}.exe" 0 \
    SW_SHOWNORMAL "" "${BESCHREIBUNG}"
  WriteRegStr HKCU "${APP_PATHS}\${DATEI}.exe" "" "$INSTDIR\${DATEI}.exe"
  WriteRegStr HKCU "${APP_PATHS}\${DATEI}.exe" "Path" "$INSTDIR"
!macroend

; The new files come in beside the old ones first; only when no program runs any more do
; they take the old ones' places, one rename each, so that a cancel or a failure never leaves
; old and new files mixed.
!macro Auspacken DATEI
  File "/oname=$INSTDIR\${DATEI}.neu" "${QUELLE}\${DATEI}"
!macroend
!macro Einsetzen DATEI
  ; What an earlier update could not remove yet; still in use, it waits for the next one.
  Delete "$INSTDIR\${DATEI}.alt"
  ClearErrors
  ${If} ${FileExists} "$INSTDIR\${DATEI}"
    ; Windows renames even a program file in use.
    Rename "$INSTDIR\${DATEI}" "$INSTDIR\${DATEI}.alt"
  ${EndIf}
  Rename "$INSTDIR\${DATEI}.neu" "$INSTDIR\${DATEI}"
  ${If} ${Errors}
    StrCpy $R4 1
  ${EndIf}
  ; The old file goes now, or, if a program was started from it meanwhile, with the next
  ; update or the uninstallation.
  Delete "$INSTDIR\${DATEI}.alt"
!macroend
!macro Verwerfen DATEI
  Delete "$INSTDIR\${DATEI}.neu"
!macroend

; A Lunox that the update ended reminds again, as the Start-menu shortcut starts it; one
; that did not end is left alone.
Function LunoxWiederStarten
  StrCpy $0 "$INSTDIR\Lunox.exe"
  Call Belegt
  ${If} $LunoxBeendet = 1
  ${AndIf} $1 = 0
  ${AndIf} ${FileExists} "$INSTDIR\Lunox.exe"
    SetOutPath "$APPDATA\Wochora"
    Exec '"$INSTDIR\Lunox.exe"'
    StrCpy $LunoxBeendet 0
  ${EndIf}
FunctionEnd

; $0, a size in KB, as "850 KB", "12,3 MB" or "1,2 GB" in $1; 64-bit, for today's disks.
Function GroesseText
  System::Int64Op $0 < 1024
  Pop $2
  ${If} $2 = 1
    StrCpy $1 "$0 KB"
    Return
  ${EndIf}
  StrCpy $2 "MB"
  StrCpy $3 1024
  System::Int64Op $0 < 1048576
  Pop $4
  ${If} $4 = 0
    StrCpy $2 "GB"
    StrCpy $3 1048576
  ${EndIf}
  System::Int64Op $0 / $3
  Pop $1
  ; The tenth, rounded down as NSIS does.
  System::Int64Op $0 * 10
  Pop $4
  System::Int64Op $4 / $3
  Pop $4
  System::Int64Op $4 % 10
  Pop $4
  StrCpy $1 "$1,$4 $2"
FunctionEnd

; Needed and free space on the folder page, written anew for every folder typed there.
Function GroessenZeigen
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  StrCpy $5 0
  ; Silent, there is no page, and a search without a parent would find anyone's dialog.
  ${If} $HWNDPARENT <> 0
    FindWindow $5 "#32770" "" $HWNDPARENT
  ${EndIf}
  ${If} $5 <> 0
    SectionGetSize 0 $0
    Call GroesseText
    GetDlgItem $2 $5 1023
    SendMessage $2 ${WM_SETTEXT} 0 "STR:Benötigter Speicher: $1"
    ${GetRoot} "$INSTDIR" $0
    System::Call 'kernel32::GetDiskFreeSpaceExW(w "$0\", *l .r4, p 0, p 0) i .r3'
    StrCpy $1 ""
    ${If} $3 <> 0
      System::Int64Op $4 / 1024
      Pop $0
      Call GroesseText
      StrCpy $1 "Verfügbarer Speicher: $1"
    ${EndIf}
    GetDlgItem $2 $5 1024
    SendMessage $2 ${WM_SETTEXT} 0 "STR:$1"
  ${EndIf}
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Function .onVerifyInstDir
  Call GroessenZeigen
FunctionEnd

; The last page's "Wochora jetzt starten": Wochora as its Start-menu shortcut starts it, and
; Lunox, unless it runs already (it may have been started again after an update).
Function ProgrammeStarten
  SetOutPath "$APPDATA\Wochora"
  Exec '"$INSTDIR\Wochora.exe"'
  StrCpy $0 "$INSTDIR\Lunox.exe"
  Call Belegt
  ${If} $1 = 0
    Exec '"$INSTDIR\Lunox.exe"'
  ${EndIf}
FunctionEnd

Section "Wochora"
  SetRegView 64
  SetOutPath "$INSTDIR"
  !insertmacro Auspacken "Wochora.exe"
  !insertmacro Auspacken "Festora.exe"
  !insertmacro Auspacken "Lunox.exe"
  !insertmacro Auspacken "Rozova.exe"
  !insertmacro Auspacken "Leise-Deinstallieren.exe"
  StrCpy $Ordner $INSTDIR
  Call ProgrammeBeenden
  ${If} $R0 != ""
    ; The earlier installation stays as it was.
    !insertmacro Verwerfen "Wochora.exe"
    !insertmacro Verwerfen "Festora.exe"
    !insertmacro Verwerfen "Lunox.exe"
    !insertmacro Verwerfen "Rozova.exe"
    !insertmacro Verwerfen "Leise-Deinstallieren.exe"
    RMDir "$INSTDIR"
    Call LunoxWiederStarten
    SetErrorLevel 2
    Abort
  ${EndIf}
  StrCpy $R4 0
  !insertmacro Einsetzen "Wochora.exe"
  !insertmacro Einsetzen "Festora.exe"
  !insertmacro Einsetzen "Lunox.exe"
  !insertmacro Einsetzen "Rozova.exe"
  !insertmacro Einsetzen "Leise-Deinstallieren.exe"
  ${If} $R4 = 1
    MessageBox MB_OK|MB_ICONSTOP "Die Programme in „$INSTDIR“ konnten nicht ersetzt werden." /SD IDOK
    Call LunoxWiederStarten
    SetErrorLevel 2
    Abort
  ${EndIf}
  WriteUninstaller "$INSTDIR\Deinstallieren.exe"
  ; The licence the user agreed to, beside the programs it covers.
  File "/oname=$INSTDIR\COPYING.txt" "${LIZENZ}"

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
  CreateShortcut "$SMPROGRAMS\Wochora\Wochora deinstallieren.lnk" "$INSTDIR\Deinstallieren.exe" "" \
    "$INSTDIR\Deinstallieren.exe" 0
  ; The reminder service runs from login on; the user can switch it off (Task-Manager, Autostart).
  CreateShortcut "$SMSTARTUP\Lunox.lnk" "$INSTDIR\Lunox.exe" "" "$INSTDIR\Lunox.exe" 0 SW_SHOWNORMAL "" \
    "Terminerinnerung"

  ; The programs read InstallLocation to know that they are installed, and where.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKCU "${DEINSTALL}" "DisplayName" "Wochora"
  WriteRegStr HKCU "${DEINSTALL}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${DEINSTALL}" "Publisher" "Wochora-Team"
  WriteRegStr HKCU "${DEINSTALL}" "DisplayIcon" "$INSTDIR\Wochora.exe,0"
  WriteRegStr HKCU "${DEINSTALL}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKCU "${DEINSTALL}" "EstimatedSize" $0
  WriteRegStr HKCU "${DEINSTALL}" "UninstallString" '"$INSTDIR\Deinstallieren.exe"'
  ; Quiet, whoever uninstalls waits for the work and gets its result as exit code.
  WriteRegStr HKCU "${DEINSTALL}" "QuietUninstallString" '"$INSTDIR\Leise-Deinstallieren.exe"'
  WriteRegDWORD HKCU "${DEINSTALL}" "NoModify" 1
  WriteRegDWORD HKCU "${DEINSTALL}" "NoRepair" 1
  Call LunoxWiederStarten
SectionEnd

Section "Uninstall"
  SetRegView 64
  StrCpy $Ordner $INSTDIR
  Call un.ProgrammeBeenden
  ${If} $R0 != ""
    SetErrorLevel 2
    Abort
  ${EndIf}
  Delete "$INSTDIR\Wochora.exe"
  Delete "$INSTDIR\Festora.exe"
  Delete "$INSTDIR\Lunox.exe"
  Delete "$INSTDIR\Rozova.exe"
  ; What an update could not remove yet, and what a cancelled one left.
  Delete "$INSTDIR\*.exe.alt"
  Delete "$INSTDIR\*.exe.neu"
  Delete "$INSTDIR\Deinstallieren.exe"
  Delete "$INSTDIR\COPYING.txt"
  ; The quiet uninstallation moved itself out of the folder while it waits for this one.
  Delete "$INSTDIR\Leise-Deinstallieren.exe"
  RMDir "$INSTDIR"
  ; %LOCALAPPDATA%\Programs belongs to every per-user program of the account and stays.
  SetShellVarContext current
  Delete "$SMPROGRAMS\Wochora\*.lnk"
  RMDir "$SMPROGRAMS\Wochora"
  Delete "$SMSTARTUP\Lunox.lnk"
  DeleteRegKey HKCU "${APP_PATHS}\Wochora.exe"
  DeleteRegKey HKCU "${APP_PATHS}\Festora.exe"
  DeleteRegKey HKCU "${APP_PATHS}\Lunox.exe"
  DeleteRegKey HKCU "${APP_PATHS}\Rozova.exe"
  ; The entry goes only with the programs: a folder that stays is found and uninstalled again.
  ${If} ${FileExists} "$INSTDIR\*.*"
    DetailPrint "„$INSTDIR“ konnte nicht ganz entfernt werden."
    SetErrorLevel 4
  ${Else}
    DeleteRegKey HKCU "${DEINSTALL}"
  ${EndIf}
  ; $APPDATA\Wochora, with the user's day files, stays as it is.
SectionEnd
