#!/usr/bin/env bash
# Builds Qt 6 for Windows (mingw-w64, static Core, Gui, Widgets and Test with the windows,
# offscreen and minimal platform plugins) from Debian's own qt6-base source, the same
# version as the Linux build's Qt, and installs it into a cache folder outside the clone:
#   ${WOCHORA_CACHE:-~/.cache/wochora}/qt-<version>-mingw-<hash of this script>
# A finished cache is reused. Prints the cache folder on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."

beginn=$(date +%s)
schritt_beginn=$beginn
schritt() {
  local jetzt
  jetzt=$(date +%s)
  echo "qt-windows: $1 ($((jetzt - schritt_beginn)) s)" >&2
  schritt_beginn=$jetzt
}

debian_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_version=${debian_version%%+*}
skript_hash=$(sha256sum scripts/qt-windows.sh | cut -c1-12)
cache=${WOCHORA_CACHE:-$HOME/.cache/wochora}
ziel=$cache/qt-$qt_version-mingw-$skript_hash
# The stamp is written last: a cache without it is a build that was cut off.
if [ -f "$ziel/.fertig" ]; then
  echo "qt-windows: vorhanden in $ziel" >&2
  echo "$ziel"
  exit 0
fi

# The work folder stays when a step fails, so that a second run only redoes what is left;
# it goes once the install is complete.
arbeit=$cache/qt-$qt_version-mingw-bau
mkdir -p "$arbeit"

# Debian's source package, through a deb-src list of its own; the machine's lists stay.
echo "deb-src http://deb.debian.org/debian bookworm main" >"$arbeit/deb-src.list"
apt_src=(-o "Dir::Etc::sourcelist=$arbeit/deb-src.list" -o Dir::Etc::sourceparts=- -o APT::Get::List-Cleanup=0)
als_root=()
[ "$(id -u)" -eq 0 ] || als_root=(sudo)
[ -d "$arbeit/bau" ] || "${als_root[@]}" apt-get -qq "${apt_src[@]}" update
quelle=$(find "$arbeit" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
if [ -z "$quelle" ]; then
  (cd "$arbeit" && apt-get -qq "${apt_src[@]}" source "qt6-base=$debian_version" >/dev/null 2>&1)
  quelle=$(find "$arbeit" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
fi
schritt "Quelle geholt: $quelle"

# The dfsg source lacks the tablet headers of the Windows plugin; Wine's compatible ones
# need the naming macros that Wine defines for itself.
ls "$arbeit"/libwine-dev_*.deb >/dev/null 2>&1 || (cd "$arbeit" && apt-get -qq download libwine-dev >/dev/null 2>&1)
dpkg-deb -x "$(ls "$arbeit"/libwine-dev_*.deb | head -n 1)" "$arbeit/wine"
mkdir -p "$quelle/src/3rdparty/wintab"
cp "$arbeit/wine/usr/include/wine/wine/windows/pktdef.h" "$quelle/src/3rdparty/wintab/"
{
  echo '#pragma once'
  echo '#ifndef WINELIB_NAME_AW'
  echo '#  ifdef UNICODE'
  echo '#    define WINELIB_NAME_AW(f) f##W'
  echo '#  else'
  echo '#    define WINELIB_NAME_AW(f) f##A'
  echo '#  endif'
  echo '#  define DECL_WINELIB_TYPE_AW(t) typedef WINELIB_NAME_AW(t) t;'
  echo '#endif'
  echo '#ifndef API'
  echo '#  define API WINAPI'
  echo '#endif'
  cat "$arbeit/wine/usr/include/wine/wine/windows/wintab.h"
} >"$quelle/src/3rdparty/wintab/wintab.h"
schritt "Tablett-Köpfe eingesetzt"

cat >"$arbeit/mingw.cmake" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

# Only what the suite uses. Fonts come through GDI: DirectWrite in this Qt needs Direct2D.
# The bundled third-party code is used throughout; nothing of the host may leak in.
aus=(sql network printsupport concurrent xml dbus opengl dynamicgl vulkan direct2d directwrite directwrite3 icu zstd glib jpeg
     gif system_zlib system_pcre2 system_harfbuzz system_freetype system_png system_doubleconversion
     system_jpeg system_libb2 system_textmarkdownreader fontconfig)
optionen=()
for f in "${aus[@]}"; do optionen+=("-DFEATURE_$f=OFF"); done
cmake -S "$quelle" -B "$arbeit/bau" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$arbeit/mingw.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$ziel" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF -DQT_BUILD_MANUAL_TESTS=OFF \
  -DFEATURE_freetype=ON -DFEATURE_testlib=ON "${optionen[@]}" >"$arbeit/konfiguration.log" 2>&1 ||
  { tail -n 60 "$arbeit/konfiguration.log" >&2; exit 1; }
schritt "konfiguriert"
cmake --build "$arbeit/bau" -j "$(nproc)" >"$arbeit/bau.log" 2>&1 || { tail -n 60 "$arbeit/bau.log" >&2; exit 1; }
schritt "gebaut"
rm -rf "$ziel"
cmake --install "$arbeit/bau" >/dev/null
# Qt's own German texts, for the programs to carry beside them.
mkdir -p "$ziel/translations"
cp /usr/share/qt6/translations/qtbase_de.qm "$ziel/translations/" 2>/dev/null || true
touch "$ziel/.fertig"
schritt "installiert ($(du -sh "$ziel" | cut -f1))"
rm -rf "$arbeit"
echo "qt-windows: zusammen $(($(date +%s) - beginn)) s" >&2
echo "$ziel"
