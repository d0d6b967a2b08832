#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the suite and either starts Wochora in its
# working folder or runs every test.
#   scripts/wochora.sh start   build and start Wochora.exe beside Festora.exe, Lunox.exe, Rozova.exe
#   scripts/wochora.sh test    build and run every test (headless): on Linux, then the
#                              Windows build of store and logic under wine
#   scripts/wochora.sh paket          build the .deb and check it (as root: install, start, remove)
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
# The package check: entries, metainfo, lintian; readelf comes with binutils; an X server
# for the error window of a start without a terminal.
paket_pakete=(desktop-file-utils appstream lintian binutils xvfb xdotool)
windows_pakete=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 procps dpkg-dev nsis xvfb xdotool
                imagemagick x11-utils fonts-wine)
pruef_pakete=(clang libclang-rt-14-dev)
# The store's tests on FAT, NTFS, SMB and SFTP folders mounted through FUSE (scripts/fremde-ordner.sh).
# fusefat itself is unpacked below: its package depends on fuse 2, which fuse3 breaks.
fuse_pakete=(fuse3 libfuse2 libglib2.0-0 dosfstools ntfs-3g samba samba-common-bin smbnetfs sshfs openssh-server
             openssh-client)
case "$auftrag" in
  test) pakete+=("${windows_pakete[@]}" "${pruef_pakete[@]}" "${paket_pakete[@]}" "${fuse_pakete[@]}" dbus-daemon python3-icalendar
              radicale vdirsyncer) ;;
  paket) pakete+=("${paket_pakete[@]}") ;;
  windows-test) pakete+=("${windows_pakete[@]}") ;;
  pruefen) pakete+=("${pruef_pakete[@]}" dbus-daemon python3-icalendar) ;;
esac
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
  windows_schrift_bilder build-win/tests/schrift_bilder.exe
  cmake --build build-win --target installer
  windows_installer_pruefen build-win/Wochora-*-Installation.exe
}

# Installs the suite silently under wine into a prefix of its own, checks files, shortcuts
# and App Paths, starts Wochora.exe on a private X server and takes a screenshot of it, then
# uninstalls and checks that a day file in the working folder is still there.
windows_installer_pruefen() {
  local installer=$1
  local prefix
  prefix=$(mktemp -d /tmp/wochora-installation.XXXXXX)
  local rc=0
  (
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" DISPLAY=
    fehler() { echo "Windows-Installation: $*" >&2; exit 1; }
    # Whatever the check started ends with it, also when a step fails.
    xvfb=""
    trap 'wineserver -k 2>/dev/null || true; [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true' EXIT
    wineboot -i >/dev/null 2>&1
    wine "$installer" /S
    wineserver -w
    local programme="$prefix/drive_c/Program Files/Wochora"
    local benutzer
    benutzer=""
    for b in "$prefix"/drive_c/users/*; do
      [ "${b##*/}" = Public ] || { benutzer=${b##*/}; break; }
    done
    local appdata="$prefix/drive_c/users/$benutzer/AppData/Roaming"
    local menue="$appdata/Microsoft/Windows/Start Menu/Programs"
    for p in Wochora Festora Lunox Rozova; do
      [ -f "$programme/$p.exe" ] || fehler "$p.exe fehlt"
      [ -f "$menue/Wochora/$p.lnk" ] || fehler "Verknüpfung $p fehlt"
      # A shortcut keeps its target and working folder as UTF-16 text.
      local lnk reg
      lnk=$(strings -el "$menue/Wochora/$p.lnk")
      grep -qF 'C:\Program Files\Wochora\'"$p.exe" <<<"$lnk" || fehler "Ziel von $p falsch"
      grep -qF 'AppData\Roaming\Wochora' <<<"$lnk" || fehler "Arbeitsordner von $p falsch"
      reg=$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\'"$p.exe" 2>/dev/null | tr -d '\r')
      grep -qF 'C:\Program Files\Wochora\'"$p.exe" <<<"$reg" || fehler "App Paths für $p fehlt"
    done
    [ -f "$menue/StartUp/Lunox.lnk" ] || fehler "Autostart von Lunox fehlt"
    [ -d "$appdata/Wochora" ] || fehler "Arbeitsordner fehlt"

    # The installed Wochora in its working folder, on an X server of its own.
    # Xvfb takes a display number that is free and says which.
    local anzeigedatei anzeige=""
    anzeigedatei=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$anzeigedatei" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
      anzeige=$(head -n 1 "$anzeigedatei")
      [ -n "$anzeige" ] && break
      sleep 0.1
    done
    rm -f "$anzeigedatei"
    [ -n "$anzeige" ] || { kill "$xvfb"; fehler "Xvfb startete nicht"; }
    anzeige=:$anzeige
    (cd "$appdata/Wochora" && DISPLAY=$anzeige wine "C:\Program Files\Wochora\Wochora.exe" >/dev/null 2>&1 &)
    if DISPLAY=$anzeige timeout 90 xdotool search --sync --onlyvisible --name '^Wochora$' >/dev/null; then
      sleep 2
      DISPLAY=$anzeige import -window root build-win/wochora-unter-wine.png
      echo "Wochora.exe unter wine gestartet; Bildschirmfoto: build-win/wochora-unter-wine.png"
    else
      kill "$xvfb"; fehler "das Fenster von Wochora.exe erschien nicht"
    fi
    wineserver -k || true
    kill "$xvfb" 2>/dev/null || true

    echo x >"$appdata/Wochora/01. 01. 27.dat"
    wine "C:\Program Files\Wochora\Deinstallieren.exe" /S "_?=C:\Program Files\Wochora"
    wineserver -w
    [ ! -e "$programme/Wochora.exe" ] || fehler "Programme nicht entfernt"
    [ -f "$appdata/Wochora/01. 01. 27.dat" ] || fehler "Tagesdatei verloren"
    echo "Windows-Installation geprüft: Dateien, Verknüpfungen, App Paths, Start, Deinstallation"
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
    local anzeigedatei anzeige=""
    anzeigedatei=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$anzeigedatei" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
      anzeige=$(head -n 1 "$anzeigedatei")
      [ -n "$anzeige" ] && break
      sleep 0.1
    done
    rm -f "$anzeigedatei"
    [ -n "$anzeige" ] || fehler "Xvfb startete nicht"
    for dpi in 96 144; do
      wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
      wineserver -w
      # Wine passes variables that begin with QT_ on only with WINE in front.
      DISPLAY=:$anzeige WINEQT_QPA_PLATFORM=windows WOCHORA_BILDER="Z:$PWD/build-win" TZ=CET-1CEST,M3.5.0,M10.5.0/3 \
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
  (cd build-san && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
     LSAN_OPTIONS="suppressions=$PWD/../cmake/lsan-unterdrueckt.txt" UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$(nproc)" -LE fuse)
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

# Builds the .deb and checks it: contents, entries, metainfo and lintian; as root also
# installed: the launcher table, one Lunox per session, the autostart, and the removal.
paket_pruefen() {
  # An older package left in build/ is no concern of this check.
  rm -f build/wochora_*.deb
  (cd build && cpack -G DEB >/dev/null)
  local deb
  deb=$(ls build/wochora_*_amd64.deb)
  local inhalt fehlt=0
  inhalt=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for f in ./usr/lib/wochora/{Wochora,Festora,Lunox,Rozova}.exe ./usr/bin/{wochora,festora,lunox,rozova,wochora-kalender} \
           ./usr/share/applications/{wochora,festora,lunox,rozova}.desktop ./etc/xdg/autostart/lunox.desktop \
           ./usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/{wochora,festora,lunox,rozova}.png \
           ./usr/share/man/man1/{wochora,festora,lunox,rozova,wochora-kalender}.1.gz \
           ./usr/share/metainfo/de.wochora.{wochora,festora,lunox,rozova}.metainfo.xml \
           ./usr/share/doc/wochora/{copyright,changelog.Debian.gz} ./usr/share/doc/wochora/examples/vdirsyncer-config \
           ./usr/lib/systemd/user/wochora-kalender-sync.{service,timer}; do
    grep -qxF "$f" <<<"$inhalt" || { echo "fehlt im Paket: $f" >&2; fehlt=1; }
  done
  [ "$fehlt" -eq 0 ]
  local auspack
  auspack=$(mktemp -d)
  dpkg-deb -x "$deb" "$auspack"
  desktop-file-validate "$auspack"/usr/share/applications/*.desktop "$auspack"/etc/xdg/autostart/lunox.desktop
  appstreamcli validate --pedantic --no-net "$auspack"/usr/share/metainfo/*.metainfo.xml >/dev/null ||
    { appstreamcli validate --pedantic --no-net "$auspack"/usr/share/metainfo/*.metainfo.xml >&2; return 1; }
  # Stripped and hardened.
  local p abschnitte dynamisch symbole
  for p in "$auspack"/usr/lib/wochora/*.exe; do
    abschnitte=$(readelf -S -W "$p")
    dynamisch=$(readelf -d -W "$p")
    symbole=$(readelf --dyn-syms -W "$p")
    ! grep -q '\.debug_\|\.symtab' <<<"$abschnitte" || { echo "nicht gestrippt: $p" >&2; return 1; }
    grep -q 'BIND_NOW' <<<"$dynamisch" || { echo "ohne bindnow: $p" >&2; return 1; }
    grep -q '__[a-z]*_chk@' <<<"$symbole" || { echo "ohne fortify: $p" >&2; return 1; }
  done
  rm -rf "$auspack"
  lintian_pruefen "$deb"
  echo "Paket: $deb, Inhalt, Einträge, Metainfo und lintian geprüft"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Installation übersprungen (nur als root)"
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

# lintian as strict as it goes; errors fail, and so does any warning that is not listed with
# its reason in packaging/lintian-bekannt.
lintian_pruefen() {
  local ausgabe neu
  ausgabe=$(lintian -EvIL +pedantic --tag-display-limit 0 "$1" 2>&1 || true)
  neu=$({ grep -E '^[EW]: ' <<<"$ausgabe" || true; } | while read -r _ _ tag _; do
          grep -q "^$tag " packaging/lintian-bekannt || echo "$tag"
        done)
  if grep -q '^E: ' <<<"$ausgabe" || [ -n "$neu" ]; then
    grep -E '^[EW]: ' <<<"$ausgabe" >&2
    echo "lintian: Fehler oder neue Warnungen" >&2
    return 1
  fi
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
  mkdir -p "$heim/nas-punkt" "$heim/x"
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
    "leeres --ordner=|2|wochora --ordner=|--ordner braucht einen Ordner."
    "unbekanntes Argument|2|festora --neu|Unbekanntes Argument"
    "relatives HOME|1|env HOME=heim rozova|HOME ist kein absoluter Pfad"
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
  # Started from the menu, with no terminal to read, the refusal comes as a window.
  local xdatei xanzeige="" xvfb
  xdatei=$(mktemp)
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$xdatei" >/dev/null 2>&1 &
  xvfb=$!
  gestartet+=("$xvfb")
  for _ in $(seq 100); do
    xanzeige=$(head -n 1 "$xdatei")
    [ -n "$xanzeige" ] && break
    sleep 0.1
  done
  rm -f "$xdatei"
  [ -n "$xanzeige" ] || { echo "Xvfb startete nicht" >&2; return 1; }
  pid=$(starten "$heim" HOME="$heim" DISPLAY=":$xanzeige" -- env QT_QPA_PLATFORM=xcb wochora --ordner=)
  gestartet+=("$pid")
  DISPLAY=":$xanzeige" timeout 30 xdotool search --sync --name '^Fehler$' >/dev/null ||
    { echo "ohne Terminal kein Fehlerfenster" >&2; return 1; }
  kill "$pid" "$xvfb"
  wochora --help | grep -q '^Aufruf: wochora \[--ordner ORDNER\]' || { echo "--help fehlt" >&2; return 1; }
  lunox --version | grep -qx "lunox [0-9.]*" || { echo "--version fehlt" >&2; return 1; }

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

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build

case "$auftrag" in
  start)
    # The built programs lie together in build/bin, which is Wochora's working folder.
    cd build/bin
    exec ./Wochora.exe
    ;;
  test)
    fusefat_auspacken
    ergebnis=0
    (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)") || ergebnis=$?
    # ctest shows no output of a skipped test: the FUSE cases say here why they did not run.
    grep -h '^ÜBERSPRUNGEN' build/Testing/Temporary/LastTest.log >&2 || true
    [ "$ergebnis" -eq 0 ]
    paket_pruefen
    windows_tests
    sanitizer_und_fuzz 20
    ;;
  paket)
    paket_pruefen
    ;;
  *)
    echo "Aufruf: $0 start|test|paket|windows-test|pruefen [Sekunden]" >&2
    exit 2
    ;;
esac
