#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the suite and either starts Wochora in its
# working folder or runs every test.
#   scripts/wochora.sh start   build and start Wochora.exe in the user's working folder, as the
#                              installed launcher does
#   scripts/wochora.sh test    build and run every test (headless): on Linux, then the
#                              Windows build of store and logic under wine
#   scripts/wochora.sh paket          build the Debian source and binary packages twice, compare them,
#                                     check them (lintian; as root: autopkgtest, install, start, remove)
#   scripts/wochora.sh chroot-bau     build the source package with its tests in a fresh Debian 12
#                                     that has only its Build-Depends (as root; not part of test)
#   scripts/wochora.sh windows-test   only the Windows side
#   scripts/wochora.sh pruefen [s]    the tests under AddressSanitizer and UBSan, then each fuzz
#                                     target for s seconds (default 20); part of test
set -euo pipefail
cd "$(dirname "$0")/.."
auftrag="${1:-}"
# wine and the Qt cache live in the home folder; a bare CI shell may not name it.
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"

pakete=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
        libgl1-mesa-dev googletest libgtest-dev libgmock-dev libbenchmark-dev xdg-utils fonts-liberation2 dpkg-dev
        libical-dev)
# The package: its build (debhelper; dpkg-parsechangelog comes with dpkg-dev), entries,
# metainfo, lintian, autopkgtest; readelf comes with binutils; an X server for the error window
# of a start without a terminal.
paket_pakete=(debhelper devscripts desktop-file-utils appstream lintian autopkgtest binutils xvfb xdotool)
# icoutils makes the programs' icons and reads them back in the installer check.
windows_pakete=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 procps dpkg-dev nsis xvfb xdotool
                imagemagick x11-utils fonts-wine icoutils)
pruef_pakete=(clang libclang-rt-14-dev)
# The store's tests on FAT, NTFS, SMB and SFTP folders mounted through FUSE (scripts/fremde-ordner.sh).
# fusefat itself is unpacked below: its package depends on fuse 2, which fuse3 breaks.
fuse_pakete=(fuse3 libfuse2 libglib2.0-0 dosfstools ntfs-3g samba samba-common-bin smbnetfs sshfs openssh-server
             openssh-client)
case "$auftrag" in
  # The sync against a private Radicale, with the password from a private Secret Service; the
  # programs under a private weston with Qt's Wayland plugin.
  test) pakete+=("${windows_pakete[@]}" "${pruef_pakete[@]}" "${paket_pakete[@]}" "${fuse_pakete[@]}" dbus-daemon python3-dbusmock gnome-session-bin
              python3-icalendar python3-recurring-ical-events radicale vdirsyncer gnome-keyring libsecret-tools
              weston qt6-wayland poppler-utils) ;;
  paket) pakete+=("${paket_pakete[@]}") ;;
  chroot-bau) pakete=(debootstrap dpkg-dev) ;;
  windows-test) pakete+=("${windows_pakete[@]}") ;;
  pruefen) pakete+=("${pruef_pakete[@]}" dbus-daemon python3-dbusmock gnome-session-bin python3-icalendar python3-recurring-ical-events
                    poppler-utils) ;;
esac
# Each stage says how long it took, and the test command repeats them all at its end, so that
# a slow or failing run shows where its time went.
stufe_beginn=$(date +%s)
anfang=$stufe_beginn
stufen=()
stufe_fertig() {
  local jetzt
  jetzt=$(date +%s)
  stufen+=("$(printf '%-28s %5d s' "$1:" $((jetzt - stufe_beginn)))")
  echo "== $1: $((jetzt - stufe_beginn)) s" >&2
  stufe_beginn=$jetzt
}
fehlend=()
for p in "${pakete[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlend+=("$p")
done
if [ ${#fehlend[@]} -gt 0 ]; then
  als_root=()
  [ "$(id -u)" -eq 0 ] || als_root=(sudo)
  "${als_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${als_root[@]}" apt-get install -y -qq --no-install-recommends "${fehlend[@]}"
fi
stufe_fertig "Pakete (${#fehlend[@]} fehlten)"

# Unpacks fusefat from its Debian package into the cache, once: installed, its dependency on
# fuse 2 would remove fuse3, which ntfs-3g and sshfs need. Its libraries come with fuse_pakete.
fusefat_auspacken() {
  local ziel="${WOCHORA_CACHE:-$HOME/.cache/wochora}/fusefat"
  [ -x "$ziel/usr/bin/fusefat" ] && return
  local tmp
  tmp=$(mktemp -d)
  # Without package lists (a machine that had every package already) it asks for them first.
  (cd "$tmp" && { apt-get download -qq fusefat 2>/dev/null || { apt-get update -qq && apt-get download -qq fusefat; }; })
  mkdir -p "$ziel"
  dpkg-deb -x "$tmp"/fusefat_*.deb "$ziel"
  rm -rf "$tmp"
}

windows_tests() {
  # Qt for Windows, built once into a cache outside the clone (scripts/qt-windows.sh).
  local qt
  qt=$(scripts/qt-windows.sh | tail -n 1)
  stufe_fertig "Qt für Windows"
  # The store, the platform layer, the plain logic and the four programs with their window
  # tests, cross-built with mingw-w64 and run under wine with a time zone that has both
  # daylight-saving seasons; the window tests offscreen.
  cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DWOCHORA_GUI=ON -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DWOCHORA_BENCH=OFF \
    -DWOCHORA_GTEST_QUELLE=/usr/src/googletest \
    "-DWOCHORA_TEST_UMGEBUNG=TZ=CET-1CEST,M3.5.0,M10.5.0/3;QT_QPA_PLATFORM=offscreen" >/dev/null
  cmake --build build-win
  (cd build-win && ctest --output-on-failure </dev/null)
  stufe_fertig "Windows-Bau und Tests"
  windows_schrift_bilder build-win/tests/schrift_bilder.exe
  cmake --build build-win --target installer installer_pruefung
  windows_installer_pruefen build-win
  stufe_fertig "Schriftbilder, Installer"
}

# xvfb_starten: a private X server on a free display.
source scripts/xvfb-starten.sh

# Checks the Windows installer under wine, in a prefix of its own and as its user:
#  - a silent installation for this user alone: files, shortcuts, App Paths, autostart and the
#    uninstall entry, and in each program its icon, German version information and manifest;
#  - Wochora's window on a private X server, with a screenshot in the build folder;
#  - an update while the programs run: Lunox is asked to end, the others are closed, Wochora
#    asks its question; unanswered, the update changes nothing and closes the question;
#    answered, every file is new and Lunox runs again;
#  - the quiet uninstallation (the entry's QuietUninstallString), which waits for its work and
#    says the result in its exit code: given up while Wochora's question is unanswered, then
#    while Lunox runs: nothing stays but the working folder and %LOCALAPPDATA%\Programs;
#  - an update over an installation for all users as earlier versions made it;
#  - the installer as a user clicks through it: the licence page, the folder page with its
#    sizes in German, the last page whose checked "Wochora jetzt starten" starts Wochora and
#    Lunox; the licence beside the programs; the uninstaller's page, which says that the day
#    files stay (the pages' texts read by Fenstertexte.exe, built for the check).
#   windows_installer_pruefen <build folder>
windows_installer_pruefen() {
  local bau=$1
  local prefix
  prefix=$(mktemp -d /tmp/wochora-installation.XXXXXX)
  local rc=0
  (
    installer=$(ls "$bau"/Wochora-[0-9]*-Installation.exe)
    version=${installer##*/Wochora-}
    version=${version%-Installation.exe}
    alt=$bau/Wochora-alt-Installation.exe
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" DISPLAY=
    fehler() { echo "Windows-Installation: $*" >&2; exit 1; }
    # Whatever the check started ends with it, also when a step fails.
    xvfb=""
    trap 'wineserver -k 2>/dev/null || true; [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true' EXIT
    # The programs' windows on an X server of their own. It runs before the prefix is made:
    # wine's desktop process, started with the prefix, keeps the display it found then, and
    # without one no later program of the prefix can show a window.
    local anzeige
    xvfb_starten 1024x768x24 || fehler "Xvfb startete nicht"
    export DISPLAY=$anzeige
    wineboot -i >/dev/null 2>&1

    local benutzer=""
    for b in "$prefix"/drive_c/users/*; do
      [ "${b##*/}" = Public ] || { benutzer=${b##*/}; break; }
    done
    local roaming="$prefix/drive_c/users/$benutzer/AppData/Roaming"
    local ordner="$prefix/drive_c/users/$benutzer/AppData/Local/Programs/Wochora"
    local winordner='C:\users\'"$benutzer"'\AppData\Local\Programs\Wochora'
    local menue="$roaming/Microsoft/Windows/Start Menu/Programs"
    local deinstall='Software\Microsoft\Windows\CurrentVersion\Uninstall\Wochora'
    local apppaths='Software\Microsoft\Windows\CurrentVersion\App Paths'
    local programme=(Wochora Festora Lunox Rozova)

    # Runs an installer or uninstaller, bounded, and says its exit code once its process has
    # ended: wine returns with the program, and the check makes sure of it before anything
    # reads what the program wrote.
    ausfuehren() {
      local r=0 name=${1##*[\\/]}
      timeout 300 wine "$@" >/dev/null 2>&1 </dev/null || r=$?
      bis 60 nicht laeuft_unter_wine "${name%.exe}" || fehler "$name endete nicht"
      echo "$r"
    }
    # A key's values; nothing when it is missing. Any other failure of reg ends the check
    # instead of passing for a missing key.
    reg_lesen() {
      local a r=0
      a=$(wine reg query "$1" 2>&1) || r=$?
      a=$(tr -d '\r' <<<"$a")
      if [ "$r" -ne 0 ]; then
        [ "$r" -eq 1 ] && grep -q 'Unable to find' <<<"$a" && return 0
        fehler "reg query $1 scheiterte ($r): $a"
      fi
      echo "$a"
    }
    # Whether a program of this prefix runs Name.exe; says the process ids.
    pids_unter_wine() {
      local p
      for p in /proc/[0-9]*; do
        { tr '\0' '\n' <"$p/cmdline"; } 2>/dev/null | grep -qi "[\\\\/]$1\\.exe\$" || continue
        grep -qzx "WINEPREFIX=$prefix" "$p/environ" 2>/dev/null && echo "${p#/proc/}"
      done
      return 0
    }
    laeuft_unter_wine() { [ -n "$(pids_unter_wine "$1")" ]; }
    # Waits up to s seconds for a command to succeed.
    bis() {
      local s=$1
      shift
      for _ in $(seq $((s * 4))); do
        "$@" && return 0
        sleep 0.25
      done
      return 1
    }
    nicht() { ! "$@"; }
    wine_starten() { (cd "$roaming/Wochora" && exec wine "$winordner\\$1.exe" >/dev/null 2>&1 </dev/null &); }
    # Whether a visible window has a title that matches. Asked again and again by bis rather
    # than with xdotool's own waiting, which ends with an X error when another window
    # vanishes while it looks.
    fenster_sichtbar() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 | grep -q .; }
    # Lunox's overview; it shows it once its one-copy channel, which the installer uses, is open.
    lunox_fenster='^Die (Termine|Geburtstage) der nächsten 7 Tage$'
    lunox_starten() {
      wine_starten Lunox
      bis 60 fenster_sichtbar "$lunox_fenster" || fehler "Lunox startete nicht"
    }
    # Answers Wochora's question whether it should end with its default button, Ja.
    frage_beantworten() {
      local fenster
      bis 60 fenster_sichtbar '^Bestätigen$' || fehler "Wochora fragte nicht, ob es enden soll"
      fenster=$(xdotool search --onlyvisible --name '^Bestätigen$' 2>/dev/null | head -n 1)
      xdotool windowfocus --sync "$fenster" key Return
    }

    # The screen once it stays the same for half a second, into $1.
    bildschirmfoto() {
      local vorher="$prefix/vorher.png"
      import -window root "$vorher"
      for _ in $(seq 40); do
        sleep 0.5
        import -window root "$1"
        cmp -s "$vorher" "$1" && return 0
        mv "$1" "$vorher"
      done
      mv "$vorher" "$1"
    }
    # Runs an installer or uninstaller in the background; its exit code lands in $prefix/ergebnis.
    local ergebnis="$prefix/ergebnis"
    im_hintergrund() {
      rm -f "$ergebnis"
      (ausfuehren "$@" >"$ergebnis.tmp"; mv "$ergebnis.tmp" "$ergebnis") &
    }
    ergebnis_abwarten() {
      bis 300 test -s "$ergebnis" || fehler "$1 endete nicht"
      cat "$ergebnis"
    }
    # Gives up on Wochora's unanswered question: exit code 2, the question closed ("Nein"),
    # Wochora still running.
    aufgeben_pruefen() {
      bis 60 fenster_sichtbar '^Bestätigen$' || fehler "$1: Wochora fragte nicht, ob es enden soll"
      [ "$(ergebnis_abwarten "$1")" -eq 2 ] || fehler "$1 trotz laufendem Wochora: $(cat "$ergebnis")"
      bis 30 nicht fenster_sichtbar '^Bestätigen$' || fehler "$1 ließ Wochoras Frage offen"
      laeuft_unter_wine Wochora || fehler "Wochora wurde beendet, ohne dass jemand Ja sagte ($1)"
    }

    # A fresh installation, for this user; it starts no program.
    [ "$(ausfuehren "$installer" /S)" -eq 0 ] || fehler "Installation schlug fehl"
    nicht laeuft_unter_wine Lunox || fehler "die Installation startete Lunox"
    local p lnk reg eintrag
    for p in "${programme[@]}"; do
      cmp -s "$ordner/$p.exe" "$bau/installation/$p.exe" || fehler "$p.exe fehlt oder ist nicht die gebaute"
      [ -f "$menue/Wochora/$p.lnk" ] || fehler "Verknüpfung $p fehlt"
      # A shortcut keeps its target, icon and working folder as UTF-16 text.
      lnk=$(strings -el "$menue/Wochora/$p.lnk")
      grep -qF "$winordner\\$p.exe" <<<"$lnk" || fehler "Ziel von $p falsch"
      grep -qF 'AppData\Roaming\Wochora' <<<"$lnk" || fehler "Arbeitsordner von $p falsch"
      reg=$(reg_lesen "HKCU\\$apppaths\\$p.exe")
      grep -qF "$winordner\\$p.exe" <<<"$reg" || fehler "App Paths für $p fehlt"
      [ -z "$(reg_lesen "HKLM\\$apppaths\\$p.exe")" ] || fehler "App Paths für $p für alle Benutzer"
      # The resources: icons up to 256, German version information, the manifest; no debug information.
      wrestool -x -t14 -n IDI_ICON1 "$ordner/$p.exe" >"$prefix/symbol.ico" 2>/dev/null || fehler "$p.exe ohne Symbol"
      for g in 16 32 48 256; do
        icotool -l "$prefix/symbol.ico" | grep -q -- "--width=$g --height=$g" || fehler "$p.exe ohne Symbol in $g"
      done
      wrestool -x --raw -t16 "$ordner/$p.exe" | strings -el >"$prefix/version.txt"
      grep -qx 040704B0 "$prefix/version.txt" && grep -qx "$p.exe" "$prefix/version.txt" &&
        grep -qx "$version" "$prefix/version.txt" ||
        fehler "$p.exe ohne deutsche Versionsangaben"
      wrestool -x --raw -t24 "$ordner/$p.exe" | grep -q '>UTF-8</activeCodePage>' || fehler "$p.exe ohne Manifest"
      ! x86_64-w64-mingw32-objdump -h "$ordner/$p.exe" | grep -q '\.debug_' || fehler "$p.exe nicht gestrippt"
    done
    [ -f "$menue/StartUp/Lunox.lnk" ] || fehler "Autostart von Lunox fehlt"
    cmp -s "$ordner/COPYING.txt" COPYING || fehler "die Lizenz COPYING.txt fehlt im Programmordner"
    [ -d "$roaming/Wochora" ] || fehler "Arbeitsordner fehlt"
    eintrag=$(reg_lesen "HKCU\\$deinstall")
    grep -qxF "    InstallLocation    REG_SZ    $winordner" <<<"$eintrag" || fehler "InstallLocation falsch: $eintrag"
    grep -qxF "    DisplayIcon    REG_SZ    $winordner\\Wochora.exe,0" <<<"$eintrag" || fehler "DisplayIcon falsch"
    local groesse
    groesse=$(sed -n 's/^    EstimatedSize    REG_DWORD    0x//p' <<<"$eintrag")
    [ -n "$groesse" ] && [ $((16#$groesse)) -ge $(($(du -sk "$ordner" | cut -f1) * 95 / 100)) ] ||
      fehler "EstimatedSize falsch: $groesse"
    [ -z "$(reg_lesen "HKLM\\$deinstall")" ] || fehler "Deinstallationseintrag für alle Benutzer"

    # An older version: every file of it differs from the new one.
    local deinstallieren
    deinstallieren=$(sha256sum <"$ordner/Deinstallieren.exe")
    for p in Wochora Festora Lunox Rozova Deinstallieren; do printf 'alt' >>"$ordner/$p.exe"; done
    lunox_starten
    local vorher
    vorher=$(cd "$ordner" && sha256sum ./*)

    # The installed Wochora in its working folder.
    wine_starten Wochora
    bis 90 fenster_sichtbar '^Wochora$' || fehler "das Fenster von Wochora.exe erschien nicht"
    bildschirmfoto "$bau/wochora-unter-wine.png"
    echo "Wochora.exe unter wine gestartet; Bildschirmfoto: $bau/wochora-unter-wine.png"

    # The update with Wochora's question unanswered: nothing replaced, nothing left over, the
    # question gone.
    local lunox_vorher
    lunox_vorher=$(pids_unter_wine Lunox)
    im_hintergrund "$installer" /S
    aufgeben_pruefen Aktualisierung
    [ "$(cd "$ordner" && sha256sum ./*)" = "$vorher" ] || fehler "nach dem Abbruch nicht mehr die alten Dateien"
    [ "$(pids_unter_wine Lunox)" = "$lunox_vorher" ] || fehler "Lunox wurde beendet, obwohl die Aktualisierung abbrach"

    # The update with all four running and Wochora's question answered: every file is the new
    # one, and Lunox, which it ended, runs again.
    for p in Festora Rozova; do
      wine_starten "$p"
      bis 90 fenster_sichtbar "^$p\$" || fehler "$p startete nicht"
    done
    im_hintergrund "$installer" /S
    frage_beantworten
    [ "$(ergebnis_abwarten Aktualisierung)" -eq 0 ] || fehler "Aktualisierung schlug fehl: $(cat "$ergebnis")"
    for p in "${programme[@]}"; do
      cmp -s "$ordner/$p.exe" "$bau/installation/$p.exe" || fehler "$p.exe nach der Aktualisierung nicht neu"
    done
    [ "$(sha256sum <"$ordner/Deinstallieren.exe")" = "$deinstallieren" ] || fehler "Deinstallieren.exe nicht neu"
    local rest
    rest=$(find "$ordner" -mindepth 1 ! -name '*.exe' ! -name COPYING.txt)
    [ -z "$rest" ] || fehler "Reste der Aktualisierung: $rest"
    for p in Wochora Festora Rozova; do
      nicht laeuft_unter_wine "$p" || fehler "$p läuft nach der Aktualisierung noch"
    done
    bis 60 fenster_sichtbar "$lunox_fenster" || fehler "Lunox lief nach der Aktualisierung nicht wieder an"
    local lunox_neu
    lunox_neu=$(pids_unter_wine Lunox)
    [ -n "$lunox_neu" ] && [ "$lunox_neu" != "$lunox_vorher" ] || fehler "Lunox nicht neu gestartet: $lunox_neu"

    # The quiet uninstallation as the entry names it: it waits for the uninstaller's copy.
    local leise
    leise=$(sed -n 's/^    QuietUninstallString    REG_SZ    //p' <<<"$(reg_lesen "HKCU\\$deinstall")")
    [ "$leise" = "\"$winordner\\Leise-Deinstallieren.exe\"" ] || fehler "QuietUninstallString falsch: $leise"
    # Given up while Wochora's question is unanswered: nothing removed, the question gone.
    echo x >"$roaming/Wochora/01. 01. 27.dat"
    wine_starten Wochora
    bis 90 fenster_sichtbar '^Wochora$' || fehler "Wochora startete nicht"
    im_hintergrund "$winordner\\Leise-Deinstallieren.exe"
    aufgeben_pruefen Deinstallation
    [ -n "$(reg_lesen "HKCU\\$deinstall")" ] && cmp -s "$ordner/Lunox.exe" "$bau/installation/Lunox.exe" &&
      [ -f "$ordner/Leise-Deinstallieren.exe" ] ||
      fehler "die abgebrochene Deinstallation entfernte etwas"
    # Answered, while Lunox runs: only the working folder with the day files stays, and
    # %LOCALAPPDATA%\Programs, which belongs to every program installed for the user.
    laeuft_unter_wine Lunox || fehler "Lunox läuft vor der Deinstallation nicht"
    im_hintergrund "$winordner\\Leise-Deinstallieren.exe"
    frage_beantworten
    [ "$(ergebnis_abwarten Deinstallation)" -eq 0 ] || fehler "Deinstallation schlug fehl: $(cat "$ergebnis")"
    [ -z "$(reg_lesen "HKCU\\$deinstall")" ] || fehler "Deinstallationseintrag bleibt"
    [ ! -e "$ordner" ] || fehler "Programmordner bleibt: $(ls "$ordner")"
    [ -d "${ordner%/*}" ] || fehler "die Deinstallation entfernte %LOCALAPPDATA%\\Programs"
    [ ! -e "$menue/Wochora" ] && [ ! -e "$menue/StartUp/Lunox.lnk" ] || fehler "Verknüpfungen bleiben"
    for p in "${programme[@]}"; do
      [ -z "$(reg_lesen "HKCU\\$apppaths\\$p.exe")" ] || fehler "App Paths für $p bleiben"
    done
    nicht laeuft_unter_wine Lunox || fehler "Lunox läuft nach der Deinstallation noch"
    [ -f "$roaming/Wochora/01. 01. 27.dat" ] || fehler "Tagesdatei verloren"

    # Over an installation for all users: silent, the installer changes nothing; after its
    # own uninstaller removed it, the update goes through.
    [ "$(ausfuehren "$alt" /S)" -eq 0 ] && [ -n "$(reg_lesen "HKLM\\$deinstall")" ] || fehler "alte Installation schlug fehl"
    [ "$(ausfuehren "$installer" /S)" -eq 3 ] || fehler "Installation über die für alle Benutzer"
    [ ! -e "$ordner" ] || fehler "neben der Installation für alle Benutzer installiert"
    ausfuehren 'C:\Program Files\Wochora\Deinstallieren.exe' /S >/dev/null
    bis 120 eval '[ -z "$(reg_lesen "HKLM\\$deinstall")" ]' || fehler "alte Installation nicht entfernt"
    [ "$(ausfuehren "$installer" /S)" -eq 0 ] || fehler "Installation nach der alten schlug fehl"
    grep -qF "$winordner\\Wochora.exe" <<<"$(strings -el "$menue/Wochora/Wochora.lnk")" || fehler "Verknüpfung nach der alten Installation"
    [ -f "$roaming/Wochora/01. 01. 27.dat" ] || fehler "Tagesdatei verloren"

    # Page by page, as a user goes through it, with no program running. A page's texts, once
    # the window whose title holds $1 shows $2; nothing when it does not come.
    local fenstertexte="$bau/bin/Fenstertexte.exe"
    seite() {
      local t
      for _ in $(seq 240); do
        if t=$(wine "$fenstertexte" "$1" 2>/dev/null </dev/null); then
          t=$(tr -d '\r' <<<"$t")
          grep -qF -- "$2" <<<"$t" && { echo "$t"; return 0; }
        fi
        sleep 0.25
      done
      return 1
    }
    weg() { ! wine "$fenstertexte" "$1" >/dev/null 2>&1 </dev/null; }
    # A key to the installer's window, where the user's keys go.
    taste() {
      local f
      f=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
      [ -n "$f" ] || fehler "kein Fenster „$1“ für die Taste $2"
      xdotool windowfocus --sync "$f" key "$2"
    }
    local seite_text titel="Installation von Wochora"
    im_hintergrund "$installer"
    seite "$titel" "GNU GENERAL PUBLIC LICENSE" >/dev/null || fehler "keine Seite mit der Lizenz"
    taste "$titel" Return
    seite_text=$(seite "$titel" "Benötigter Speicher:") || fehler "keine Seite für den Ordner"
    grep -qxE 'Benötigter Speicher: [0-9]+( KB|,[0-9] [MG]B)' <<<"$seite_text" &&
      grep -qxE 'Verfügbarer Speicher: [0-9]+( KB|,[0-9] [MG]B)' <<<"$seite_text" ||
      fehler "Größen nicht deutsch geschrieben: $seite_text"
    ! grep -q 'Nullsoft' <<<"$seite_text" || fehler "die Seiten nennen NSIS"
    taste "$titel" Return
    seite_text=$(seite "$titel" "Wochora jetzt starten") || fehler "keine letzte Seite"
    grep -qxF '[x] Wochora jetzt starten' <<<"$seite_text" || fehler "„Wochora jetzt starten“ nicht angekreuzt"
    taste "$titel" Return
    [ "$(ergebnis_abwarten Installation)" -eq 0 ] || fehler "Installation von Hand schlug fehl: $(cat "$ergebnis")"
    bis 90 fenster_sichtbar '^Wochora$' || fehler "die letzte Seite startete Wochora nicht"
    bis 60 fenster_sichtbar "$lunox_fenster" || fehler "die letzte Seite startete Lunox nicht"
    cmp -s "$ordner/COPYING.txt" COPYING || fehler "die Lizenz COPYING.txt fehlt nach der Installation von Hand"
    # The uninstaller's first page, and its cancel: nothing removed.
    (wine "$winordner\\Deinstallieren.exe" >/dev/null 2>&1 </dev/null &)
    seite_text=$(seite "Deinstallation von Wochora" "Ihre Termine und Geburtstage") ||
      fehler "die Deinstallation sagt nicht, dass die Termine und Geburtstage bleiben"
    grep -qF "bleiben erhalten" <<<"$seite_text" || fehler "die Deinstallation sagt nicht, dass die Tagesdateien bleiben"
    wine "$fenstertexte" --schliessen "Deinstallation von Wochora" >/dev/null 2>&1 </dev/null
    bis 60 weg "Deinstallation von Wochora" || fehler "die Deinstallation schloss nicht"
    [ -f "$ordner/Wochora.exe" ] && [ -n "$(reg_lesen "HKCU\\$deinstall")" ] ||
      fehler "die abgebrochene Deinstallation entfernte etwas"
    echo "Windows-Installation geprüft: für den Benutzer, Symbole, Versionsangaben, Manifest, Aktualisierung mit" \
      "laufenden Programmen, Deinstallation mit laufendem Lunox, Wechsel von der Installation für alle Benutzer," \
      "Seiten von Hand (Lizenz, Größen, Wochora und Lunox starten, Deinstallation lässt die Tagesdateien)"
  ) || rc=$?
  rm -rf "$prefix"
  return $rc
}

# The text-fits walk once more with the programs' own platform plugin, on an X server of its
# own, in a prefix with Windows-like fonts, at 96 and at 144 dpi (wine's display setting, which
# Qt scales whole windows by); it keeps a picture of every window in build-win.
windows_schrift_bilder() {
  local programm=$1
  local prefix
  prefix=$(mktemp -d /tmp/wochora-schrift.XXXXXX)
  local rc=0
  (
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" DISPLAY=
    fehler() { echo "Schriftbilder: $*" >&2; exit 1; }
    xvfb=""
    trap 'wineserver -k 2>/dev/null || true; [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true' EXIT
    wineboot -i >/dev/null 2>&1
    cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/"
    local anzeige
    xvfb_starten 1280x1024x24 || fehler "Xvfb startete nicht"
    for dpi in 96 144; do
      wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
      wineserver -w
      # Wine passes variables that begin with QT_ on only with WINE in front.
      DISPLAY=$anzeige WINEQT_QPA_PLATFORM=windows WOCHORA_BILDER="Z:$PWD/build-win" TZ=CET-1CEST,M3.5.0,M10.5.0/3 \
        wine "$programm" </dev/null || fehler "Text passt nicht bei $dpi dpi"
      wineserver -w
    done
    ls build-win/*-*dpi.png
  ) || rc=$?
  rm -rf "$prefix"
  return $rc
}

sanitizer_und_fuzz() {
  local sekunden="${1:-20}"
  # Every test once more under AddressSanitizer and UBSan; any report fails the run.
  cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWOCHORA_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=-O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" >/dev/null
  cmake --build build-san
  # The programs against real display servers (labels wayland, anzeige) test how they meet the
  # desktop, which the plain run covers; their windows' code runs here in the window tests.
  (cd build-san && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
     LSAN_OPTIONS="suppressions=$PWD/../cmake/lsan-unterdrueckt.txt" UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$(nproc)" -LE 'fuse|wayland|anzeige')
  # The fuzz targets, each from a copy of its committed corpus for a fixed time.
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWOCHORA_FUZZ=ON -DWOCHORA_TESTS=OFF -DWOCHORA_BENCH=OFF >/dev/null
  cmake --build build-fuzz --target fuzz_alle
  for ziel in build-fuzz/fuzzer/fuzz_*; do
    local name="${ziel##*/fuzz_}" korpus="build-fuzz/korpus/${ziel##*/fuzz_}"
    rm -rf "$korpus" && mkdir -p "$korpus" && cp fuzz/korpus/"$name"/* "$korpus"/
    "$ziel" -max_total_time="$sekunden" -print_final_stats=1 "$korpus" 2>&1 |
      grep -E 'stat::number_of_executed_units|ERROR|verletzt|runtime error' | sed "s/^/$name: /"
    [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "fuzz_$name fand einen Fehler" >&2; return 1; }
  done
}

# The Debian source package and its builds live in build/paket: the upstream tarball, .dsc,
# .debian.tar.xz, the binary package with its -dbgsym, .buildinfo and .changes, the unpacked
# tree it was built in (wochora-<version>/) and the build's log (bau.log).
paket_ordner=build/paket

# The upstream version of debian/changelog's first entry (1.3.0 of 1.3.0-1).
upstream_version() {
  local version
  version=$(dpkg-parsechangelog -S Version)
  echo "${version%-*}"
}

# Packs the tree without debian/ as the upstream tarball: every file but build folders and
# version control, in a fixed order, owned by root and dated by debian/changelog, so that the
# same files give the same bytes.
#   orig_packen <ziel.tar.gz>
orig_packen() {
  local ziel=$1 upstream zeit
  upstream=$(upstream_version)
  zeit=$(dpkg-parsechangelog -S Timestamp)
  find . \( -path ./.git -o -path ./debian -o -path ./build -o -path './build-*' -o -path './obj-*' \
            -o -name '*.user' \) -prune -o \( -type f -o -type l \) -print0 |
    LC_ALL=C sort -z |
    tar -c -f - --format=gnu --null --no-recursion --transform "s,^\./,wochora-$upstream/," \
        --mtime="@$zeit" --owner=0 --group=0 --numeric-owner --mode='u+rw,go=rX' -T - |
    gzip -9n >"$ziel"
}

# Unpacks the upstream tarball into a fresh folder beside a copy of it and adds debian/
# (without what an earlier build in the tree left there).
#   paket_quelle_auspacken <ordner> <orig.tar.gz>
paket_quelle_auspacken() {
  local ordner=$1 orig=$2
  rm -rf "$ordner"
  mkdir -p "$ordner"
  cp "$orig" "$ordner/"
  tar -xzf "$orig" -C "$ordner"
  tar -cf - --exclude=debian/.debhelper --exclude=debian/wochora --exclude=debian/wochora-dbgsym \
      --exclude=debian/tmp --exclude=debian/files --exclude='debian/*.substvars' \
      --exclude=debian/debhelper-build-stamp debian | tar -xf - -C "$ordner/wochora-$(upstream_version)"
}

# Builds source and binary packages from a fresh folder, tests off (the test command has run
# them on this tree): the nocheck profile drops the tests' Build-Depends, the option their run.
# A failed build shows the end of its log.
#   paket_bauen <ordner> <orig.tar.gz> [env options and variables ...]
paket_bauen() {
  local ordner=$1 orig=$2
  shift 2
  paket_quelle_auspacken "$ordner" "$orig"
  (cd "$ordner/wochora-$(upstream_version)" && env "$@" DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" \
     dpkg-buildpackage -us -uc -Pnocheck -J"$(nproc)") >"$ordner/bau.log" 2>&1 ||
    { tail -n 60 "$ordner/bau.log" >&2; echo "Paketbau in $ordner fehlgeschlagen" >&2; return 1; }
}

# Builds the source package and the binary package twice, in two folders of different depth,
# time zone and umask, the second without ccache, and compares the .deb files byte for byte.
# Then checks the package: contents, entries, metainfo, hardening, lintian; as root also the
# autopkgtest, and installed: the launcher table, one Lunox per session, the autostart, and
# the removal.
paket_pruefen() {
  local upstream orig deb vergleich t0 t1
  upstream=$(upstream_version)
  rm -rf "$paket_ordner"
  mkdir -p "$paket_ordner"
  orig=build/wochora_$upstream.orig.tar.gz
  orig_packen "$orig"
  local -a ccache=()
  if command -v ccache >/dev/null; then
    # dh gives the build a HOME of its own: the cache is named before. No base folder: ccache
    # would hand the compiler relative source paths, which end up in the debug information.
    ccache=(CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_BASEDIR=)
  fi
  t0=$(date +%s)
  paket_bauen "$paket_ordner" "$orig" "${ccache[@]}"
  t1=$(date +%s)
  echo "Paket gebaut in $((t1 - t0)) s: $(cd "$paket_ordner" && ls -- *.dsc *.deb *.changes | tr '\n' ' ')"
  deb=$paket_ordner/wochora_$(dpkg-parsechangelog -S Version)_$(dpkg --print-architecture).deb

  # The second build: another path, another zone and umask, every object compiled anew.
  vergleich=build/paket-vergleich/zweiter/bau
  rm -rf build/paket-vergleich
  (umask 0002 && paket_bauen "$vergleich" "$orig" -u CMAKE_CXX_COMPILER_LAUNCHER TZ=Pacific/Auckland)
  local d anders=0
  for d in "$paket_ordner"/*.deb; do
    cmp "$d" "$vergleich/${d##*/}" || anders=1
  done
  [ "$anders" -eq 0 ] ||
    { echo "Zwei Bauten nicht gleich: diffoscope $paket_ordner/<paket>.deb $vergleich/<paket>.deb zeigt, wo" >&2; return 1; }
  echo "Zweiter Bau in $(($(date +%s) - t1)) s: $(cd "$paket_ordner" && ls -- *.deb | tr '\n' ' ')gleich bis aufs Byte"
  rm -rf build/paket-vergleich

  local inhalt fehlt=0
  inhalt=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for f in ./usr/lib/wochora/{Wochora,Festora,Lunox,Rozova}.exe ./usr/bin/{wochora,festora,lunox,rozova,wochora-kalender} \
           ./usr/share/applications/{wochora,festora,lunox,rozova,wochora-kalender}.desktop \
           ./etc/xdg/autostart/lunox.desktop ./usr/share/bash-completion/completions/wochora-kalender \
           ./usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/{wochora,festora,lunox,rozova}.png \
           ./usr/share/man/man1/{wochora,festora,lunox,rozova,wochora-kalender}.1.gz \
           ./usr/share/metainfo/de.wochora.{wochora,festora,lunox,rozova}.metainfo.xml \
           ./usr/share/doc/wochora/{copyright,changelog.Debian.gz} ./usr/share/doc/wochora/examples/vdirsyncer-config \
           ./usr/lib/systemd/user/wochora-kalender-sync.{service,timer}; do
    grep -qxF "$f" <<<"$inhalt" || { echo "fehlt im Paket: $f" >&2; fehlt=1; }
  done
  [ "$fehlt" -eq 0 ]
  # Nothing runs at installation: the sync timer stays off, the caches follow dpkg's triggers.
  ! dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm' ||
    { echo "das Paket hat Betreuerskripte" >&2; return 1; }
  local auspack
  auspack=$(mktemp -d)
  dpkg-deb -x "$deb" "$auspack"
  desktop-file-validate "$auspack"/usr/share/applications/*.desktop "$auspack"/etc/xdg/autostart/lunox.desktop
  appstreamcli validate --pedantic --no-net "$auspack"/usr/share/metainfo/*.metainfo.xml >/dev/null ||
    { appstreamcli validate --pedantic --no-net "$auspack"/usr/share/metainfo/*.metainfo.xml >&2; return 1; }
  # Stripped and hardened.
  local p abschnitte dynamisch symbole
  for p in "$auspack"/usr/lib/wochora/*.exe "$auspack"/usr/bin/wochora-kalender; do
    abschnitte=$(readelf -S -W "$p")
    dynamisch=$(readelf -d -W "$p")
    symbole=$(readelf --dyn-syms -W "$p")
    ! grep -q '\.debug_\|\.symtab' <<<"$abschnitte" || { echo "nicht gestrippt: $p" >&2; return 1; }
    grep -q 'BIND_NOW' <<<"$dynamisch" || { echo "ohne bindnow: $p" >&2; return 1; }
    grep -q '__[a-z]*_chk@' <<<"$symbole" || { echo "ohne fortify: $p" >&2; return 1; }
  done
  rm -rf "$auspack"
  t0=$(date +%s)
  lintian_pruefen "$paket_ordner/wochora_$(dpkg-parsechangelog -S Version)_$(dpkg --print-architecture).changes"
  echo "Paket: $deb, Inhalt, Einträge, Metainfo und lintian ($(($(date +%s) - t0)) s) geprüft"
  if [ "$(id -u)" -ne 0 ]; then
    echo "autopkgtest und Installation übersprungen (nur als root)"
    return
  fi
  # A failed check leaves neither a started program nor the package behind.
  (
    set -euo pipefail
    heim=$(mktemp -d /tmp/wochora-paket.XXXXXX)
    gestartet=()
    aufraeumen() {
      local pid
      for pid in "${gestartet[@]}"; do kill "$pid" 2>/dev/null || true; done
      dpkg-query -W -f='${Status}' wochora 2>/dev/null | grep -q "install ok installed" &&
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq wochora >/dev/null 2>&1
      rm -rf "$heim"
    }
    trap aufraeumen EXIT
    apt-get update -qq
    # The package's own tests, on this machine (as in CI, a fresh Debian as root): autopkgtest
    # installs the package with apt and runs debian/tests.
    t0=$(date +%s)
    rm -rf "$paket_ordner/autopkgtest"
    autopkgtest -q -o "$paket_ordner/autopkgtest" "$deb" "$paket_ordner/wochora_$(dpkg-parsechangelog -S Version).dsc" \
      -- null >"$paket_ordner/autopkgtest.log" 2>&1 ||
      { cat "$paket_ordner/autopkgtest.log" >&2; echo "autopkgtest fehlgeschlagen" >&2; exit 1; }
    echo "autopkgtest bestanden ($(($(date +%s) - t0)) s)"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null
    installiert_pruefen "$heim"
    # The siblings are found beside the installed program (through the launcher layer only).
    WOCHORA_INSTALLIERT=/usr/lib/wochora build/tests/store_tests --gtest_filter='ProgrammSuchen.InstallierteGeschwister' |
      grep -q '^\[  PASSED  \] 1 test' || { echo "Geschwister nicht gefunden" >&2; exit 1; }
    touch "$heim/.local/share/Wochora/01. 01. 27.dat"
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq wochora >/dev/null
    [ ! -e /usr/lib/wochora ] && [ ! -e /usr/bin/wochora ] || { echo "Paket nicht sauber entfernt" >&2; exit 1; }
    [ -e "$heim/.local/share/Wochora/01. 01. 27.dat" ] || { echo "Tagesdatei verloren" >&2; exit 1; }
    # The autostart entry stays behind as a conffile, but without its program it is skipped.
    grep -qx 'TryExec=lunox' /etc/xdg/autostart/lunox.desktop && ! command -v lunox >/dev/null ||
      { echo "Autostart ohne Programm nicht abgeschaltet" >&2; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq wochora >/dev/null
    [ ! -e /etc/xdg/autostart/lunox.desktop ] || { echo "Autostart nach purge noch da" >&2; exit 1; }
  )
  echo "Paket installiert, Starter, Lunox und Autostart geprüft, wieder entfernt"
}

# lintian as strict as it goes, on the source and binary packages: every tag fails, also
# info, pedantic and experimental ones, unless debian/*lintian-overrides keeps it with its
# reason.
lintian_pruefen() {
  local ausgabe
  ausgabe=$(lintian -EvIL +pedantic --tag-display-limit 0 "$1" 2>&1 || true)
  if grep -qE '^[EWIPX]: ' <<<"$ausgabe"; then
    grep -E '^[EWIPX]: ' <<<"$ausgabe" >&2
    echo "lintian: Befunde ohne begründete Ausnahme" >&2
    return 1
  fi
}

# Builds the source package in a fresh Debian 12 (debootstrap, buildd variant: only
# build-essential), with nothing but what `apt-get build-dep` installs from debian/control, and
# with its tests (no nocheck), so that a missing build dependency fails here. The base system
# is made once into the cache; each run unpacks it anew. Results in build/chroot-bau.
chroot_bau() {
  local cache="${WOCHORA_CACHE:-$HOME/.cache/wochora}" basis wurzel quellen spiegel upstream orig t0
  basis=$cache/bookworm-buildd.tar
  quellen=/etc/apt/sources.list.d/debian.sources
  upstream=$(upstream_version)
  t0=$(date +%s)
  if [ ! -e "$basis" ]; then
    # The mirror that apt on this machine uses.
    spiegel=$(awk '/^URIs:/ {print $2; exit}' "$quellen")
    mkdir -p "$cache"
    wurzel=$(mktemp -d /var/tmp/wochora-basis.XXXXXX)
    debootstrap --variant=buildd bookworm "$wurzel" "$spiegel" >"$cache/debootstrap.log" 2>&1 ||
      { tail -n 30 "$cache/debootstrap.log" >&2; rm -rf --one-file-system "$wurzel"; return 1; }
    tar -C "$wurzel" -cf "$basis.neu" . && mv "$basis.neu" "$basis"
    rm -rf --one-file-system "$wurzel"
    echo "Grundsystem gemacht in $(($(date +%s) - t0)) s"
  fi
  wurzel=$(mktemp -d /var/tmp/wochora-chroot.XXXXXX)
  # Mounts and the tree go again whatever happens; the delete stays on the tree's own file
  # system, should a mount still hang there.
  # shellcheck disable=SC2064
  trap "umount -l '$wurzel/dev/pts' 2>/dev/null; umount -l '$wurzel/dev' '$wurzel/proc' 2>/dev/null; rm -rf --one-file-system '$wurzel'" EXIT
  tar -C "$wurzel" -xf "$basis"
  # mktemp made it for root alone; as / it must let every user through.
  chmod 755 "$wurzel"
  rm -f "$wurzel/etc/apt/sources.list"
  cp "$quellen" "$wurzel/etc/apt/sources.list.d/"
  cp /etc/resolv.conf "$wurzel/etc/"
  mount -t proc proc "$wurzel/proc"
  mount --bind /dev "$wurzel/dev"
  mount --bind /dev/pts "$wurzel/dev/pts"
  orig=build/wochora_$upstream.orig.tar.gz
  orig_packen "$orig"
  paket_quelle_auspacken "$wurzel/bau" "$orig"
  local rc=0
  chroot "$wurzel" /bin/sh -ec "
    export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
    apt-get update -qq
    cd /bau/wochora-$upstream
    apt-get build-dep -y -qq ./
    dpkg-buildpackage -us -uc -J$(nproc)" >build/chroot-bau.log 2>&1 || rc=$?
  rm -rf build/chroot-bau
  mkdir -p build/chroot-bau
  find "$wurzel/bau" -maxdepth 1 -type f -exec cp {} build/chroot-bau/ \;
  mv build/chroot-bau.log build/chroot-bau/bau.log
  [ "$rc" -eq 0 ] || { tail -n 60 build/chroot-bau/bau.log >&2; echo "Bau in der frischen Umgebung fehlgeschlagen" >&2; return 1; }
  echo "Bau in der frischen Umgebung mit Tests: $(($(date +%s) - t0)) s; $(cd build/chroot-bau && ls -- *.deb | tr '\n' ' ')"
}

# Starts a command of the installed package in the background, in folder cwd, with a clean
# environment plus the given variables and offscreen windows; prints its pid.
#   starten <cwd> <env ...> -- <command ...>
starten() {
  local cwd=$1
  shift
  local umgebung=()
  while [ "$1" != -- ]; do umgebung+=("$1"); shift; done
  shift
  (cd "$cwd" && exec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u WOCHORA_ORDNER "${umgebung[@]}" \
     QT_QPA_PLATFORM=offscreen "$@" >/dev/null 2>&1) &
  echo $!
}

# Waits until pid runs program exe in the folder ordner (the program enters it only after
# its start); fails after 10 s and says what it saw.
laeuft() {
  local pid=$1 exe=$2 ordner=$3
  for _ in $(seq 50); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$exe" ] &&
      [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$ordner" ] && return 0
    sleep 0.2
  done
  echo "läuft: $(readlink "/proc/$pid/exe" 2>/dev/null) in $(readlink "/proc/$pid/cwd" 2>/dev/null)" >&2
  return 1
}

installiert_pruefen() {
  local heim=$1
  # Folders that WOCHORA_ORDNER or the setting name are used as they are, never created.
  mkdir -p "$heim/nas-punkt" "$heim/x" "$heim/umgebung" "$heim/eingestellt"
  mkdir -m 700 "$heim/lauf"
  # Planted where a launcher that looked relative to its arguments would find it.
  mkdir -p "$heim/lib/wochora"
  printf '#!/bin/sh\nsleep 60\n' >"$heim/lib/wochora/Festora.exe"
  chmod +x "$heim/lib/wochora/Festora.exe"
  local konto
  konto=$(getent passwd "$(id -u)" | cut -d: -f6)
  local konto_neu=0
  [ -e "$konto/.local/share/Wochora" ] || konto_neu=1

  # The launcher table: where each start runs, and from which program file.
  #   case | folder started in | environment | command | program | working folder
  local -a faelle=(
    "anderer Ordner|/usr|HOME=$heim|bin/wochora|Wochora|$heim/.local/share/Wochora"
    "relatives --ordner|$heim|HOME=$heim|wochora --ordner geteilt|Wochora|$heim/geteilt"
    "--ordner mit ..|$heim/x|HOME=$heim|festora --ordner ../x/y|Festora|$heim/x/y"
    "WOCHORA_ORDNER|/|HOME=$heim WOCHORA_ORDNER=$heim/umgebung|rozova|Rozova|$heim/umgebung"
    "Einstellung|/|HOME=$heim|wochora|Wochora|$heim/eingestellt"
    "relatives XDG_DATA_HOME|$heim/x|HOME=$heim XDG_DATA_HOME=daten XDG_RUNTIME_DIR=$heim/lauf|lunox|Lunox|$heim/.local/share/Wochora"
    "ohne HOME|/|-u HOME|wochora|Wochora|$konto/.local/share/Wochora"
  )
  local fall name cwd umgebung befehl programm ordner pid
  for fall in "${faelle[@]}"; do
    IFS='|' read -r name cwd umgebung befehl programm ordner <<<"$fall"
    if [ "$name" = Einstellung ]; then
      mkdir -p "$heim/.config/wochora"
      echo "$heim/eingestellt" >"$heim/.config/wochora/ordner"
    fi
    local -a u b
    read -r -a u <<<"$umgebung"
    read -r -a b <<<"$befehl"
    pid=$(starten "$cwd" "${u[@]}" -- "${b[@]}")
    gestartet+=("$pid")
    laeuft "$pid" "/usr/lib/wochora/$programm.exe" "$ordner" ||
      { echo "$name: nicht $programm.exe in $ordner" >&2; return 1; }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -f "$heim/.config/wochora/ordner"
  done
  [ ! -e "$heim/x/daten" ] || { echo "relatives XDG_DATA_HOME wurde benutzt" >&2; return 1; }
  [ "$konto_neu" -eq 0 ] || rm -rf "$konto/.local/share/Wochora"

  # Refused starts: a German reason and no folder made. stderr is a terminal here (script),
  # as it is for a user in a shell; started from the menu, a window says the same.
  local -a abgelehnt=(
    "fehlender Oberordner|1|wochora --ordner $heim/nas-punkt/fehlt/Wochora|Ist das Laufwerk eingebunden?"
    "fehlender eingestellter Ordner|1|env WOCHORA_ORDNER=$heim/nas-punkt/Wochora wochora|Ist das Laufwerk eingebunden? Er ist in WOCHORA_ORDNER eingestellt und wird nicht angelegt."
    "leeres --ordner=|2|wochora --ordner=|--ordner braucht einen Ordner."
    "unbekanntes Argument|2|festora --neu|Unbekanntes Argument"
    "relatives HOME|1|env HOME=heim rozova|HOME ist kein absoluter Pfad"
    "relatives WOCHORA_ORDNER|1|env WOCHORA_ORDNER=Wochora festora|WOCHORA_ORDNER ist kein absoluter Pfad: „Wochora“."
    "gelöschter aktueller Ordner|1|mkdir -p weg && cd weg && rmdir ../weg && wochora --ordner rel|Der Ordner „rel“ ist relativ angegeben, aber den aktuellen Ordner gibt es nicht mehr."
  )
  local code text ausgabe rc
  for fall in "${abgelehnt[@]}"; do
    IFS='|' read -r name code befehl text <<<"$fall"
    rc=0
    ausgabe=$(cd "$heim" && HOME="$heim" QT_QPA_PLATFORM=offscreen timeout 20 script -qefc "$befehl" /dev/null \
                </dev/null) || rc=$?
    [ "$rc" -eq "$code" ] && grep -qF -e "$text" <<<"$ausgabe" ||
      { echo "$name: Ende $rc, Ausgabe: $ausgabe" >&2; return 1; }
  done
  [ ! -e "$heim/nas-punkt/fehlt" ] || { echo "fehlender Oberordner wurde angelegt" >&2; return 1; }
  [ ! -e "$heim/nas-punkt/Wochora" ] || { echo "eingestellter Ordner wurde angelegt" >&2; return 1; }
  # Started from the menu, with no terminal to read, the refusal comes as a window titled
  # with the program's name.
  local anzeige xvfb
  xvfb_starten 800x600x24 || { echo "Xvfb startete nicht" >&2; return 1; }
  gestartet+=("$xvfb")
  pid=$(starten "$heim" HOME="$heim" DISPLAY="$anzeige" -- env QT_QPA_PLATFORM=xcb wochora --ordner=)
  gestartet+=("$pid")
  DISPLAY="$anzeige" timeout 30 xdotool search --sync --name '^Wochora$' >/dev/null ||
    { echo "ohne Terminal kein Fehlerfenster" >&2; return 1; }
  kill "$pid" "$xvfb"
  wochora --help | grep -q '^Aufruf: wochora \[--ordner ORDNER\]' || { echo "--help fehlt" >&2; return 1; }
  lunox --version | grep -qx "lunox [0-9.]*" || { echo "--version fehlt" >&2; return 1; }
  wochora-kalender --version | grep -qx "wochora-kalender [0-9.]*" ||
    { echo "wochora-kalender --version fehlt" >&2; return 1; }

  # One Lunox per user and session: the second start hands over and ends.
  local laufzeit erste
  laufzeit=$(mktemp -d)
  erste=$(starten / HOME="$heim" XDG_RUNTIME_DIR="$laufzeit" XDG_SESSION_ID=pruefung -- lunox)
  gestartet+=("$erste")
  laeuft "$erste" /usr/lib/wochora/Lunox.exe "$heim/.local/share/Wochora" ||
    { echo "erstes Lunox läuft nicht" >&2; return 1; }
  sleep 1
  rc=0
  (cd / && HOME="$heim" XDG_RUNTIME_DIR="$laufzeit" XDG_SESSION_ID=pruefung QT_QPA_PLATFORM=offscreen \
     timeout 20 lunox >/dev/null 2>&1) || rc=$?
  [ "$rc" -eq 0 ] && kill -0 "$erste" || { echo "zweites Lunox: Ende $rc" >&2; return 1; }
  local anzahl=0 p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = /usr/lib/wochora/Lunox.exe ] &&
      grep -qz "^XDG_RUNTIME_DIR=$laufzeit\$" "$p/environ" 2>/dev/null && anzahl=$((anzahl + 1))
  done
  [ "$anzahl" -eq 1 ] || { echo "$anzahl Lunox in einer Sitzung" >&2; return 1; }
  kill "$erste"
  wait "$erste" 2>/dev/null || true
  rm -rf "$laufzeit"

  # The autostart's own command: nothing for a user without a working folder, Lunox for one
  # with it (here the folder the table above made).
  local autostart
  autostart=$(sed -n 's/^Exec=//p' /etc/xdg/autostart/lunox.desktop)
  local -a a
  read -r -a a <<<"$autostart"
  mkdir -p "$heim/neu"
  rc=0
  (cd / && HOME="$heim/neu" QT_QPA_PLATFORM=offscreen timeout 20 "${a[@]}" >/dev/null 2>&1) || rc=$?
  [ "$rc" -eq 0 ] && [ ! -e "$heim/neu/.local/share/Wochora" ] ||
    { echo "Autostart ohne Arbeitsordner: Ende $rc" >&2; return 1; }
  pid=$(starten / HOME="$heim" XDG_RUNTIME_DIR="$(mktemp -d)" -- "${a[@]}")
  gestartet+=("$pid")
  laeuft "$pid" /usr/lib/wochora/Lunox.exe "$heim/.local/share/Wochora" ||
    { echo "Autostart startet Lunox nicht im Arbeitsordner" >&2; return 1; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

if [ "$auftrag" = windows-test ]; then
  windows_tests
  exit
fi
if [ "$auftrag" = pruefen ]; then
  sanitizer_und_fuzz "${2:-20}"
  exit
fi
if [ "$auftrag" = chroot-bau ]; then
  chroot_bau
  exit
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build
stufe_fertig "Linux-Bau"

case "$auftrag" in
  start)
    # As the installed launchers start it: the program from build/bin, the working folder by
    # the suite's one rule (--benutzerordner: $WOCHORA_ORDNER, else the first line of
    # ~/.config/wochora/ordner, else ~/.local/share/Wochora), never build/bin, which the build
    # owns and `rm -rf build` deletes. Festora.exe and Rozova.exe are found beside Wochora.exe.
    build/bin/Wochora.exe --benutzerordner &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' INT TERM
    # The program enters the folder it chose: its current folder names it.
    ordner=""
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      jetzt=$(readlink "/proc/$pid/cwd" 2>/dev/null || true)
      if [ -n "$jetzt" ] && [ "$jetzt" != "$PWD" ]; then
        ordner=$jetzt
        break
      fi
      sleep 0.1
    done
    if [ -z "$ordner" ] && kill -0 "$pid" 2>/dev/null; then ordner=$(readlink "/proc/$pid/cwd" 2>/dev/null || true); fi
    [ -z "$ordner" ] || echo "Wochora arbeitet im Ordner $ordner (Lunox dazu: build/bin/Lunox.exe --benutzerordner)" >&2
    # Day files of earlier starts, when build/bin was the working folder: they stay there, and
    # the user hears of them and how to take them along.
    alte=()
    for d in build/bin/*.dat; do
      case "${d##*/}" in [0-9][0-9].\ [0-9][0-9].dat | [0-9][0-9].\ [0-9][0-9].\ [0-9][0-9].dat) alte+=("$d") ;; esac
    done
    if [ ${#alte[@]} -gt 0 ]; then
      echo "Hinweis: In build/bin liegen noch ${#alte[@]} Tagesdateien früherer Starts, als Wochora dort arbeitete." >&2
      echo 'Sie bleiben dort und werden nicht angezeigt; „rm -rf build“ löscht sie.' >&2
      if [ -n "$ordner" ]; then
        # -p keeps each file's time, which must match its save stamp; -n overwrites no day.
        echo "Übernehmen (kein vorhandener Tag wird überschrieben, die Dateizeiten bleiben):" >&2
        printf "  cp -n -p build/bin/*.dat '%s/'\n" "$ordner" >&2
      fi
    fi
    rc=0
    wait "$pid" || rc=$?
    exit "$rc"
    ;;
  test)
    fusefat_auspacken
    ergebnis=0
    (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)") || ergebnis=$?
    # ctest shows no output of a skipped test: the FUSE cases say here why they did not run.
    grep -h '^ÜBERSPRUNGEN' build/Testing/Temporary/LastTest.log >&2 || true
    [ "$ergebnis" -eq 0 ]
    stufe_fertig "Linux-Tests"
    paket_pruefen
    stufe_fertig "Debian-Paket"
    windows_tests
    sanitizer_und_fuzz 20
    stufe_fertig "Sanitizer und Fuzz"
    echo "Zeiten der Stufen:"
    printf '  %s\n' "${stufen[@]}"
    printf '  %-28s %5d s\n' "zusammen:" $(($(date +%s) - anfang))
    ;;
  paket)
    paket_pruefen
    ;;
  *)
    echo "Aufruf: $0 start|test|paket|chroot-bau|windows-test|pruefen [Sekunden]" >&2
    exit 2
    ;;
esac
