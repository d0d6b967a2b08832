#!/usr/bin/env bash
# The four programs on a Wayland desktop: a private weston without a screen (its headless
# backend), Qt's Wayland plugin, each program started as a user starts it, in a working folder
# of its own. A program passes when weston itself shows its main window: weston-debug's scene
# graph lists only the surfaces that are mapped, each with its process and title. Then Lunox's
# windows in the test program (its reminder, its dialogs over their windows).
#   scripts/wayland-pruefen.sh <folder of the programs> <lunox_wayland> <Qt's plugin folder>
# Exit status: 0, 1 on a fault, 77 (skipped) where weston or Qt's Wayland plugin is missing.
set -euo pipefail

programme="${1:-}"
treiber="${2:-}"
plugins="${3:-}"
[ -x "$programme/Wochora.exe" ] && [ -x "$treiber" ] || {
  echo "Aufruf: $0 <Ordner mit Wochora.exe> <lunox_wayland> <Qt-Pluginordner>" >&2
  exit 2
}
programme=$(realpath "$programme")
treiber=$(realpath "$treiber")

ueberspringen() {
  echo "ÜBERSPRUNGEN: wayland_start — $* — die Programme wurden NICHT unter Wayland geprüft." >&2
  exit 77
}
command -v weston >/dev/null || ueberspringen "weston fehlt (Paket weston)"
command -v weston-debug >/dev/null || ueberspringen "weston-debug fehlt (Paket weston)"
[ -e "$plugins/platforms/libqwayland-generic.so" ] ||
  ueberspringen "Qts Wayland-Plugin fehlt in $plugins/platforms (Paket qt6-wayland)"

# Every wait has an end.
FRIST=30
fehler() {
  echo "wayland_start: $*" >&2
  exit 1
}

# Everything private: the runtime folder (weston's socket), home, settings, working folder.
# Nothing of the caller's session: no X display, no session bus.
source "$(dirname "$0")/privater-lauf.sh"
privat_anfangen wayland
mkdir -p "$tmp/heim" "$tmp/ordner"
unset DISPLAY WOCHORA_ORDNER XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME QT_PLUGIN_PATH
export XDG_RUNTIME_DIR=$tmp/laufzeit HOME=$tmp/heim WAYLAND_DISPLAY=wochora-test
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=wayland QT_QPA_PLATFORM_PLUGIN_PATH=$plugins/platforms

# --debug opens weston's debug channel, through which weston-debug reads the scene graph.
# weston lives no longer than the test may.
timeout 600 weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 --no-config \
  --debug --width=1280 --height=1024 >"$tmp/weston.log" 2>&1 &
weston=$!
gestartet+=("$weston")
da=0
for _ in $(seq $((FRIST * 10))); do
  kill -0 "$weston" 2>/dev/null || break
  if [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && timeout 5 weston-debug -l >/dev/null 2>&1; then
    da=1
    break
  fi
  sleep 0.1
done
[ "$da" -eq 1 ] || { cat "$tmp/weston.log" >&2; fehler "weston kam nicht"; }

# Whether weston shows a top-level window of process pid with the given title.
gezeigt() {
  timeout 5 weston-debug scene-graph 2>/dev/null |
    grep -F "role xdg_toplevel, PID $1," | grep -qF "top-level window '$2' of "
}

# The programs with their main windows' titles, as a user starts them from the working folder.
for eintrag in "Wochora|Wochora" "Festora|Festora" "Lunox|Die Termine der nächsten 7 Tage" "Rozova|Rozova"; do
  IFS='|' read -r name titel <<<"$eintrag"
  log=$tmp/$name.log
  (cd "$tmp/ordner" && exec "$programme/$name.exe" --ordner . </dev/null >"$log" 2>&1) &
  pid=$!
  gestartet+=("$pid")
  ok=0
  for _ in $(seq $((FRIST * 5))); do
    kill -0 "$pid" 2>/dev/null || break
    if gezeigt "$pid" "$titel"; then
      ok=1
      break
    fi
    sleep 0.2
  done
  if [ "$ok" -ne 1 ]; then
    cat "$log" >&2
    timeout 5 weston-debug scene-graph >&2 || true
    fehler "$name.exe zeigte kein Fenster „$titel“ unter Wayland"
  fi
  # Qt fell back to nothing, and the program said no word of a missing plugin or display.
  ! grep -qi "platform plugin\|could not connect\|failed to create" "$log" || { cat "$log" >&2; fehler "$name.exe: $(head -n 3 "$log")"; }
  echo "$name.exe: Fenster „$titel“ unter Wayland gezeigt"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done

# Lunox's reminder and the dialogs over their windows, with the test's own clock.
WOCHORA_WESTON_DEBUG=$(command -v weston-debug) timeout 300 "$treiber" </dev/null ||
  fehler "Lunox' Fenster unter Wayland (lunox_wayland)"
