#!/usr/bin/env bash
# What a window of the suite costs while it has the keyboard focus and nothing happens, under
# wine with the windows platform plugin on a private Xvfb: each program as it is built
# (<build>/bin/<Programm>.exe, in an empty working folder) beside a bare Qt window with a
# focused QLineEdit under the same style and font (leerlauf_messen.exe Fokus-Leer). The window
# gets the X input focus, settles for 2 s, then the CPU of the program and of wineserver is
# read from /proc (clock ticks) over the measured seconds.
#   bench/fokus_vergleich.sh [build folder, build-win] [seconds, 10] [rounds, 1]
# FENSTER="Leer Rozova" measures only those; PROGRAMME=<folder> takes the programs from there
# (another build, for a figure before a change).
set -euo pipefail
cd "$(dirname "$0")/.."
wurzel=$PWD
bau=${1:-build-win}
sekunden=${2:-10}
runden=${3:-1}
bench=$wurzel/$bau/bench/leerlauf_messen.exe
programme=${PROGRAMME:-$wurzel/$bau/bin}
[ -f "$bench" ] || { echo "$bench fehlt (cmake --build $bau --target leerlauf_messen)" >&2; exit 2; }
prefix=$(mktemp -d /tmp/wochora-fokus.XXXXXX)
xvfb=""
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true; rm -rf "$prefix"' EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
datei=$prefix/anzeige
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$datei" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$datei" ] && break; sleep 0.1; done
[ -s "$datei" ] || { echo "Xvfb startete nicht" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$datei")
wineboot -i >/dev/null 2>&1
cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
mkdir -p "$prefix/ordner"
takt=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The processes of this prefix: wineserver, or the one whose command line names $1.
pid_von() {
  local p
  for p in /proc/[0-9]*; do
    grep -qzx "WINEPREFIX=$prefix" "$p/environ" 2>/dev/null || continue
    if [ "$1" = wineserver ]; then
      case "$(cat "$p/comm" 2>/dev/null)" in wineserver*) echo "${p#/proc/}"; return ;; esac
    else
      { tr '\0' '\n' <"$p/cmdline"; } 2>/dev/null | grep -q "$1" && { echo "${p#/proc/}"; return; }
    fi
  done
}
bis() {
  local s=$1
  shift
  for _ in $(seq $((s * 4))); do "$@" && return 0; sleep 0.25; done
  return 1
}
fenster() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
fenster_da() { [ -n "$(fenster "$1")" ]; }

declare -A leer
printf '%-8s %10s %12s %10s %7s\n' Fenster Programm wineserver Summe "× Leer"
for runde in $(seq "$runden"); do
  for was in ${FENSTER:-Leer Wochora Festora Lunox Rozova}; do
    if [ "$was" = Leer ]; then
      # wine passes variables that begin with QT_ on only with WINE in front.
      (cd "$prefix/ordner" && WINEQT_QPA_PLATFORM=windows exec wine "$bench" Fokus-Leer $((sekunden + 30)) \
         >/dev/null 2>&1 </dev/null &)
      titel='^Leer$'
      muster='leerlauf_messen'
    else
      (cd "$prefix/ordner" && exec wine "$programme/$was.exe" >/dev/null 2>&1 </dev/null &)
      titel="^$was\$"
      [ "$was" = Lunox ] && titel='^Die .* der nächsten 7 Tage$'
      muster="/$was.exe"
    fi
    bis 90 fenster_da "$titel" || { echo "$was: kein Fenster" >&2; exit 1; }
    id=$(fenster "$titel")
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    # The mouse passes over the window, as a user's does, and leaves it: every control under
    # it repaints in the active window, and the style starts what it animates there.
    eval "$(xdotool getwindowgeometry --shell "$id")"
    for y in $(seq 5 12 "$HEIGHT"); do
      xdotool mousemove --window "$id" $((WIDTH * y / HEIGHT)) "$y" 2>/dev/null || true
      sleep 0.05
    done
    xdotool mousemove 1270 1010 2>/dev/null || true
    sleep 2
    prog=$(pid_von "$muster")
    ws=$(pid_von wineserver)
    [ -n "$prog" ] && [ -n "$ws" ] || { echo "$was: Prozess nicht gefunden" >&2; exit 1; }
    a=$(ticks "$prog")
    b=$(ticks "$ws")
    sleep "$sekunden"
    c=$(ticks "$prog")
    d=$(ticks "$ws")
    kill "$prog" 2>/dev/null || true
    bis 30 eval '[ ! -e /proc/'"$prog"' ]' || true
    programm=$(((c - a) * 1000 / takt))
    server=$(((d - b) * 1000 / takt))
    summe=$((programm + server))
    [ "$was" = Leer ] && leer[$runde]=$summe
    faktor=$(awk -v s="$summe" -v l="${leer[$runde]:-0}" 'BEGIN { if (l > 0) printf "%.2f", s / l; else printf "-" }')
    printf '%-8s %7d ms %9d ms %7d ms %7s\n' "$was" "$programm" "$server" "$summe" "$faktor"
  done
done
