#!/usr/bin/env bash
# One Lunox per user, with the real program on two real X displays: two private Xvfb servers,
# one user and one runtime folder. The first Lunox runs on one display; a second start from the
# other display, and one with another working folder, shows an information box on its own
# display and says on stderr where Lunox runs; OK on the box ends it, and the first goes on
# alone. (The box's text cannot be read back from X; stderr carries the same text.)
#   scripts/lunox-zwei-anzeigen.sh <Lunox.exe>
# Exit status: 0, 1 on a fault, 77 (skipped) where Xvfb or xdotool is missing.
set -euo pipefail

lunox="${1:-}"
[ -x "$lunox" ] || {
  echo "Aufruf: $0 <Lunox.exe>" >&2
  exit 2
}
lunox=$(realpath "$lunox")

ueberspringen() {
  echo "ÜBERSPRUNGEN: lunox_zwei_anzeigen — $* — die Regel wurde NICHT mit zwei Anzeigen geprüft." >&2
  exit 77
}
for w in Xvfb:xvfb xdotool:xdotool; do
  command -v "${w%%:*}" >/dev/null || ueberspringen "${w%%:*} fehlt (Paket ${w##*:})"
done
source "$(dirname "$0")/xvfb-starten.sh"

fehler() {
  echo "lunox_zwei_anzeigen: $*" >&2
  exit 1
}

# Everything private: runtime folder (the rule lives there), home, the two working folders.
source "$(dirname "$0")/privater-lauf.sh"
privat_anfangen zwei-anzeigen
mkdir -p "$tmp/heim" "$tmp/a" "$tmp/b"
unset WAYLAND_DISPLAY WOCHORA_ORDNER XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_SESSION_ID
export XDG_RUNTIME_DIR=$tmp/laufzeit HOME=$tmp/heim LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent

anzeigen=()
for _ in 1 2; do
  xvfb_starten 1024x768x24 || fehler "Xvfb startete nicht"
  gestartet+=("$xvfb")
  anzeigen+=("$anzeige")
done
erste_anzeige=${anzeigen[0]}
zweite_anzeige=${anzeigen[1]}

# Waits up to s seconds for a command to succeed.
bis() {
  local s=$1
  shift
  for _ in $(seq $((s * 5))); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
# The first visible window on display $1 whose title is $2 (a pattern).
fenster() { DISPLAY=$1 xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n 1; }
fenster_da() { [ -n "$(fenster "$1" "$2")" ]; }
laeuft() { kill -0 "$1" 2>/dev/null; }
nicht() { ! "$@"; }
# The Lunox processes of this test's runtime folder.
lunox_anzahl() {
  local p n=0
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$lunox" ] &&
      grep -qzx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" "$p/environ" 2>/dev/null && n=$((n + 1))
  done
  echo "$n"
}

# Starts Lunox on display $1 with working folder $2, its output into file $3; sets pid.
starten() {
  DISPLAY=$1 "$lunox" --ordner "$2" </dev/null >"$3" 2>&1 &
  pid=$!
  gestartet+=("$pid")
}

starten "$erste_anzeige" "$tmp/a" "$tmp/erste.log"
erste=$pid
# Its overview stands once it holds the rule: it takes it before it shows a window.
bis 30 fenster_da "$erste_anzeige" '^Die Termine der nächsten 7 Tage$' ||
  { cat "$tmp/erste.log" >&2; fehler "das erste Lunox zeigte sich nicht auf $erste_anzeige"; }

doppelt="Ein zweites Lunox würde jede Erinnerung doppelt zeigen; seine Übersicht ist dort zu finden."
anderer_ordner="Ein zweites Lunox für einen anderen Ordner startet nicht; beenden Sie das laufende, um diesen Ordner zu beobachten."
#   display of the second start | its working folder | what it says (two sentences)
faelle=(
  "$zweite_anzeige|$tmp/a|Lunox läuft für diesen Benutzer schon, auf der Anzeige „$erste_anzeige“, mit dem Arbeitsordner „$tmp/a“.|$doppelt"
  "$zweite_anzeige|$tmp/b|Lunox läuft für diesen Benutzer schon, auf der Anzeige „$erste_anzeige“, mit dem Arbeitsordner „$tmp/a“.|$doppelt"
  "$erste_anzeige|$tmp/b|Lunox läuft für diesen Benutzer schon, mit dem Arbeitsordner „$tmp/a“.|$anderer_ordner"
)
for fall in "${faelle[@]}"; do
  IFS='|' read -r anzeige ordner satz folge <<<"$fall"
  name="zweiter Start auf $anzeige mit $ordner"
  log=$tmp/zweite.log
  starten "$anzeige" "$ordner" "$log"
  zweite=$pid
  bis 30 fenster_da "$anzeige" '^Information$' || { cat "$log" >&2; fehler "$name: kein Hinweis auf $anzeige"; }
  box=$(fenster "$anzeige" '^Information$')
  text=$(cat "$log")
  grep -qxF "lunox: $satz $folge" <<<"$text" || fehler "$name: nicht „$satz $folge“, sondern: $text"
  # No overview of the first came up here instead, and the second has none of its own.
  nicht fenster_da "$anzeige" '^Die Termine der nächsten 7 Tage$' ||
    [ "$anzeige" = "$erste_anzeige" ] || fehler "$name: eine Übersicht erschien auf $anzeige"
  DISPLAY=$anzeige xdotool windowfocus --sync "$box" key Return
  bis 20 nicht laeuft "$zweite" || fehler "$name: der zweite Start endet nicht nach OK"
  rc=0
  wait "$zweite" || rc=$?
  [ "$rc" -eq 0 ] || fehler "$name: Ende $rc"
  laeuft "$erste" || fehler "$name: das erste Lunox lief danach nicht mehr"
  [ "$(lunox_anzahl)" -eq 1 ] || fehler "$name: $(lunox_anzahl) Lunox für einen Benutzer"
  echo "$name: Hinweis „$satz“, beendet; das erste läuft weiter"
done
