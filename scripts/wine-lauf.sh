#!/usr/bin/env bash
# Runs one Windows program under wine for CTest. Wine's server and helper processes outlive
# the program; started here with their output sent elsewhere, they keep no pipe of CTest's
# open, so CTest does not wait for them.
set -euo pipefail
export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/wochora-wine-$(id -u)}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export DISPLAY=
if ! pgrep -u "$(id -u)" -x wineserver >/dev/null 2>&1 && ! pgrep -u "$(id -u)" -x wineserver64 >/dev/null 2>&1; then
  # Keeps the server, and with it the prefix's services, up between the test programs.
  wineserver -p 30 </dev/null >/dev/null 2>&1 || true
  wineboot </dev/null >/dev/null 2>&1 || true
fi
# Windows-like faces in the prefix's font folder, where Windows keeps its own and the offscreen
# window tests look for them.
schriften=$WINEPREFIX/drive_c/windows/Fonts
if [ -d "$schriften" ] && [ ! -e "$schriften/tahoma.ttf" ] && [ -d /usr/share/wine/fonts ]; then
  cp /usr/share/wine/fonts/*.ttf "$schriften/" 2>/dev/null || true
fi
exec wine "$@"
