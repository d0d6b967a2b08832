#!/usr/bin/env bash
# Runs one Windows program under wine for CTest. Wine's server and helper processes outlive
# the program; started here with their output sent elsewhere, they keep no pipe of CTest's
# open, so CTest does not wait for them.
set -euo pipefail
# A prefix of this checkout's own, named after its path: test runs of two checkouts at once
# never share one, and a wine program of any other prefix (the user's own, another checkout's)
# has nothing to do with it. An inherited WINEPREFIX (the user's shell) is not taken;
# WOCHORA_WINEPREFIX names another one on purpose.
quelle=$(cd "$(dirname "$0")/.." && pwd -P)
kennung=$(printf '%s' "$quelle" | sha256sum | cut -c1-12)
export WINEPREFIX="${WOCHORA_WINEPREFIX:-${TMPDIR:-/tmp}/wochora-wine-$(id -u)-$kennung}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export DISPLAY=
# Windows-like faces in the prefix's font folder, where Windows keeps its own and the offscreen
# window tests look for them.
schriften=$WINEPREFIX/drive_c/windows/Fonts
vorlage=/usr/share/wine/fonts
# Ready is what the prefix itself says: its stamp, written last, after wineboot and the font
# copy (and the faces there, should fonts-wine have come since).
stempel=$WINEPREFIX/.wochora-bereit
bereit() { [ -e "$stempel" ] && { [ ! -d "$vorlage" ] || [ -e "$schriften/tahoma.ttf" ]; }; }
# Keeps this prefix's server, and with it the prefix's services, up between the test programs;
# where it runs already, this only says so. wine makes its prefix in an empty folder too.
mkdir -p "$WINEPREFIX"
wineserver -p 30 </dev/null >/dev/null 2>&1 || true
if ! bereit; then
  # The test programs of one run start side by side (ctest -j): one prepares, the others wait
  # for it, and find the stamp.
  exec 9>>"$WINEPREFIX.sperre"
  flock -w 600 9 || {
    echo "wine-lauf: $WINEPREFIX wird seit 10 Minuten von einem anderen Lauf vorbereitet" >&2
    exit 1
  }
  if ! bereit; then
    rm -f "$stempel"
    # Without the lock: the prefix's services that wineboot starts outlive it and would hold
    # the lock for as long as they run.
    wineboot </dev/null >/dev/null 2>&1 9>&- || true
    [ -d "$schriften" ] || {
      echo "wine-lauf: wineboot hat $WINEPREFIX nicht angelegt" >&2
      exit 1
    }
    if [ -d "$vorlage" ]; then
      cp "$vorlage"/*.ttf "$schriften/"
    else
      echo "wine-lauf: $vorlage fehlt (Paket fonts-wine); die Fenstertests finden ihre Schriften nicht" >&2
    fi
    touch "$stempel"
  fi
  exec 9>&-
fi
exec wine "$@"
