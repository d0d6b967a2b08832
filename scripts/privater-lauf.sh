# A test script's private run: a folder of its own with a private runtime folder in it ($tmp,
# $tmp/laufzeit), and the processes it starts (gestartet+=(PID)); both are gone when the script
# ends, however it ends. Sourced; privat_anfangen NAME begins it.
privat_anfangen() {
  tmp=$(mktemp -d "/tmp/wochora-$1.XXXXXX")
  gestartet=()
  trap aufraeumen EXIT
  mkdir -m 700 "$tmp/laufzeit"
}
aufraeumen() {
  local pid
  for pid in "${gestartet[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${gestartet[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
