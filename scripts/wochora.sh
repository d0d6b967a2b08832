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
        libgl1-mesa-dev googletest libgtest-dev libgmock-dev libbenchmark-dev xdg-utils fonts-liberation2
        libical-dev)
windows_pakete=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 procps dpkg-dev nsis xvfb xdotool
                imagemagick x11-utils)
pruef_pakete=(clang libclang-rt-14-dev)
case "$auftrag" in
  test) pakete+=("${windows_pakete[@]}" "${pruef_pakete[@]}" dbus-daemon desktop-file-utils python3-icalendar) ;;
  paket) pakete+=(desktop-file-utils) ;;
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
  (
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" DISPLAY=
    fehler() { echo "Windows-Installation: $*" >&2; exit 1; }
    wineboot -i >/dev/null 2>&1
    wine "$installer" /S
    wineserver -w
    local programme="$prefix/drive_c/Program Files/Wochora"
    local benutzer
    benutzer=$(ls "$prefix/drive_c/users" | grep -vx Public | head -n 1)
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
    local anzeige=:$((90 + RANDOM % 100))
    Xvfb "$anzeige" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    sleep 1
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
  )
  local rc=$?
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
     ctest --output-on-failure -j "$(nproc)")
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

# Builds the .deb, checks its contents and entries, and (as root) installs it, starts the
# installed Wochora with a fresh HOME, and removes it again.
paket_pruefen() {
  (cd build && cpack -G DEB >/dev/null)
  local deb
  deb=$(ls build/wochora_*_amd64.deb)
  local inhalt fehlt=0
  inhalt=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for f in ./usr/lib/wochora/{Wochora,Festora,Lunox,Rozova}.exe ./usr/bin/{wochora,festora,lunox,rozova,wochora-kalender} \
           ./usr/share/applications/{wochora,festora,lunox,rozova}.desktop ./etc/xdg/autostart/lunox.desktop \
           ./usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128}/apps/{wochora,festora,lunox,rozova}.png; do
    grep -qxF "$f" <<<"$inhalt" || { echo "fehlt im Paket: $f" >&2; fehlt=1; }
  done
  [ "$fehlt" -eq 0 ]
  local auspack
  auspack=$(mktemp -d)
  dpkg-deb -x "$deb" "$auspack"
  desktop-file-validate "$auspack"/usr/share/applications/*.desktop "$auspack"/etc/xdg/autostart/lunox.desktop
  rm -rf "$auspack"
  echo "Paket: $deb, Inhalt und Einträge geprüft"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Installation übersprungen (nur als root)"
    return
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null
  local heim pid ordner
  heim=$(mktemp -d)
  # The launcher creates the working folder and starts the program in it.
  for aufruf in "" "--ordner $heim/geteilt"; do
    ordner="$heim/.local/share/Wochora"
    [ -n "$aufruf" ] && ordner="$heim/geteilt"
    # shellcheck disable=SC2086
    env -u XDG_DATA_HOME -u WOCHORA_ORDNER HOME="$heim" QT_QPA_PLATFORM=offscreen wochora $aufruf >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 50); do
      [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = /usr/lib/wochora/Wochora.exe ] && break
      sleep 0.2
    done
    [ "$(readlink "/proc/$pid/exe")" = /usr/lib/wochora/Wochora.exe ] || { echo "Wochora.exe läuft nicht" >&2; return 1; }
    [ "$(readlink "/proc/$pid/cwd")" = "$ordner" ] || { echo "falscher Arbeitsordner: $(readlink "/proc/$pid/cwd")" >&2; return 1; }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done
  # The siblings are found beside the installed program (through the launcher layer only).
  WOCHORA_INSTALLIERT=/usr/lib/wochora build/tests/store_tests --gtest_filter='ProgrammSuchen.InstallierteGeschwister' |
    grep -q '^\[  PASSED  \] 1 test' || { echo "Geschwister nicht gefunden" >&2; return 1; }
  touch "$heim/.local/share/Wochora/01. 01. 27.dat"
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq wochora >/dev/null
  [ ! -e /usr/lib/wochora ] && [ ! -e /usr/bin/wochora ] || { echo "Paket nicht sauber entfernt" >&2; return 1; }
  [ -e "$heim/.local/share/Wochora/01. 01. 27.dat" ] || { echo "Tagesdatei verloren" >&2; return 1; }
  rm -rf "$heim"
  echo "Paket installiert, gestartet und wieder entfernt"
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
    (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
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
