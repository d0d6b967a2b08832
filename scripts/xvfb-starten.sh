# Sourced by the scripts that need a private X server.
# Starts a private Xvfb with screen geometry $1 on a free display number, which Xvfb says
# itself; sets xvfb (its pid) and anzeige (":N"). Fails when none came up within 10 s.
xvfb_starten() {
  local datei
  datei=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$datei" >/dev/null 2>&1 &
  xvfb=$!
  anzeige=""
  for _ in $(seq 100); do
    anzeige=$(head -n 1 "$datei")
    [ -n "$anzeige" ] && break
    sleep 0.1
  done
  rm -f "$datei"
  [ -n "$anzeige" ] || return 1
  anzeige=:$anzeige
}
