#!/usr/bin/env bash
# Runs the store's save, read and delete tests in a working folder on a file system that is
# not the developer's own: a FAT or NTFS image, an SMB share or an SFTP folder, each mounted
# through FUSE for this run only. The servers are private (own config, own folders, own
# port, 127.0.0.1 only) and everything is torn down again, also when a step fails.
#   scripts/fremde-ordner.sh fat|ntfs|smb|sftp path/to/store_tests
# Exit status: that of the tests; 77 (skipped) where this machine has no usable FUSE.
set -euo pipefail

art="${1:-}"
tests="${2:-}"
case "$art" in fat | ntfs | smb | sftp) ;; *)
  echo "Aufruf: $0 fat|ntfs|smb|sftp store_tests" >&2
  exit 2
  ;;
esac
[ -x "$tests" ] || {
  echo "kein Testprogramm: $tests" >&2
  exit 2
}
tests=$(realpath "$tests")

UEBERSPRUNGEN=77
# Every wait has an end: a mount or a server that does not come up within this many seconds
# fails the run, and the tests themselves get a few minutes at most. The servers and FUSE
# processes are started under timeout as well, so that even a harness killed outright leaves
# nothing running for long.
START_FRIST=20
TEST_FRIST=240
LEBENSDAUER=$((TEST_FRIST + 120))

ueberspringen() {
  echo "ÜBERSPRUNGEN: store_$art — $* — dieses Dateisystem wurde NICHT geprüft." >&2
  exit "$UEBERSPRUNGEN"
}

# Which tests make sense on every folder: the day files' tables of saving, reading and
# deleting, of the monitor's reader and of the shared folder, and three programs saving into
# the same days at once (whether the folder's lock holds there). The crash tests are left out:
# they are about timing, not about the file system, and take long on a slow server.
filter='TerminSpeicherTest.*:JederSchritt/TerminSchreibfehler.*:JederSchritt/TerminLesefehler.*'
filter+=':GeburtstagSpeicherTest.*:MonitorLeserTest.*:GemeinsamerOrdner.*:Tagesaenderung/*'
filter+=':GemeinsamerOrdnerWettlauf.*'
# The permission test plays the user as nobody in a child process. The FAT, SMB and SFTP
# mounts (without allow_other) refuse every user but the one who mounted them, FAT has no
# modes at all (chmod: ENOSYS), and ntfs-3g without a user mapping shows every file as 0777
# and lets everyone write: the test cannot state anything there.
ohne='GemeinsamerOrdner.TagDenDerBenutzerNichtSchreibenDarfBleibt:GemeinsamerOrdner.OrdnerOhneLeserechtSpeichertUndLoescht'
ohne+=':GemeinsamerOrdner.ZweiterBenutzerLiestUndErgaenztDenTagDesErsten'
case "$art" in
  fat | smb)
    # FAT and SMB (as the share is mounted here) have neither links nor FIFOs (symlink:
    # ENOSYS, mkfifo fails): the tests that plant them cannot even set up their case. The
    # planting table's rows for a folder and a foreign file would apply, but they share one
    # test with the links.
    ohne+=':GemeinsamerOrdner.GepflanztesWirdNieBeschriebenUndBlockiertNichts'
    ohne+=':GemeinsamerOrdner.TagesdateiAlsVerweisWirdErsetztNichtDurchschrieben'
    ohne+=':GemeinsamerOrdner.GepflanzteSperrdateiBlockiertNichts'
    ohne+=':TerminSpeicherTest.SonderdateiBlockiertNichtUndWirdAlsNichtOeffenbarGemeldet'
    ;;
  sftp)
    # SFTP has links but no FIFOs.
    ohne+=':GemeinsamerOrdner.GepflanztesWirdNieBeschriebenUndBlockiertNichts'
    ohne+=':GemeinsamerOrdner.GepflanzteSperrdateiBlockiertNichts'
    ohne+=':TerminSpeicherTest.SonderdateiBlockiertNichtUndWirdAlsNichtOeffenbarGemeldet'
    ;;
esac

[ "$(uname -s)" = Linux ] || ueberspringen "nur unter Linux"
[ -c /dev/fuse ] || ueberspringen "/dev/fuse fehlt"
# Private servers that log in as a user of their own and mount for everyone need root, as CI has.
[ "$(id -u)" -eq 0 ] || ueberspringen "nur als root (wie in CI)"

werkzeug() {
  command -v "$1" >/dev/null || {
    echo "store_$art: $1 fehlt (Paket $2; scripts/wochora.sh test installiert es)" >&2
    exit 1
  }
}
fusefat_programm() {
  # Debian's fusefat package depends on fuse 2, which cannot be installed beside fuse3;
  # scripts/wochora.sh unpacks the program into the cache instead.
  local p
  for p in "${WOCHORA_FUSEFAT:-}" "$(command -v fusefat || true)" "${WOCHORA_CACHE:-$HOME/.cache/wochora}/fusefat/usr/bin/fusefat"; do
    [ -n "$p" ] && [ -x "$p" ] && {
      echo "$p"
      return
    }
  done
  echo "store_fat: fusefat fehlt (scripts/wochora.sh test legt es im Cache ab: ${WOCHORA_CACHE:-~/.cache/wochora}/fusefat)" >&2
  exit 1
}

arbeit=$(mktemp -d "${TMPDIR:-/tmp}/wochora-$art.XXXXXX")
ziel="$arbeit/ziel"
mkdir -p "$ziel"
gruppen=()

# Looks in the mount table, not at the folder: a FUSE program that died leaves a mount that
# no longer answers a stat.
eingehaengt() { findmnt -rn -o TARGET | grep -qxF "$ziel"; }

# shellcheck disable=SC2317 # called by the trap
# Unmounts, stops what was started (each under its own timeout, as a process group of its
# own), and removes the folder, but never while something is still mounted in it.
aufraeumen() {
  local rc=$?
  trap - EXIT INT TERM
  if eingehaengt; then
    timeout 10 fusermount -u "$ziel" 2>/dev/null || timeout 10 umount "$ziel" 2>/dev/null ||
      timeout 10 umount -l "$ziel" || true
  fi
  local g
  for g in "${gruppen[@]}"; do kill -TERM -- "-$g" 2>/dev/null || kill -TERM "$g" 2>/dev/null || true; done
  for g in "${gruppen[@]}"; do
    for _ in $(seq 50); do
      kill -0 -- "-$g" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$g" 2>/dev/null || true
    wait "$g" 2>/dev/null || true
  done
  if findmnt -rn -o TARGET | grep -qF "$arbeit"; then
    echo "store_$art: unter $arbeit ist noch etwas eingehängt; der Ordner bleibt liegen" >&2
    rc=1
  else
    rm -rf --one-file-system "$arbeit"
  fi
  exit "$rc"
}
trap aufraeumen EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Starts a command in the background under timeout, which makes it the leader of a process
# group that aufraeumen ends as a whole.
starten() {
  local protokoll=$1
  shift
  timeout -k 5 "$LEBENSDAUER" "$@" >"$protokoll" 2>&1 &
  gruppen+=("$!")
}

freier_port() {
  # A port that nothing on this machine listens on now (hex in /proc/net/tcp*).
  local belegt p
  belegt=$(awk 'NR > 1 && $4 == "0A" { split($2, a, ":"); print a[2] }' /proc/net/tcp /proc/net/tcp6 2>/dev/null)
  for _ in $(seq 100); do
    p=$((20000 + RANDOM % 40000))
    grep -qix "$(printf '%04X' "$p")" <<<"$belegt" || {
      echo "$p"
      return
    }
  done
  echo "store_$art: kein freier Port" >&2
  exit 1
}

lauscht() {
  awk -v p="$(printf '%04X' "$1")" 'NR > 1 && $4 == "0A" { split($2, a, ":"); if (toupper(a[2]) == p) f = 1 } END { exit !f }' \
    /proc/net/tcp
}

# Waits until a server listens on its port; fails if it ends or the time runs out.
warten_auf_port() {
  local port=$1 gruppe=$2 protokoll=$3 name=$4
  for _ in $(seq $((START_FRIST * 10))); do
    lauscht "$port" && return 0
    kill -0 "$gruppe" 2>/dev/null || break
    sleep 0.1
  done
  echo "store_$art: $name lauscht nicht auf 127.0.0.1:$port" >&2
  tail -n 20 "$protokoll" >&2
  exit 1
}

# Mounts with a FUSE program that stays in the foreground, and waits for the mount. A mount
# that fails for want of FUSE (no device, no right to mount) skips the case; any other
# failure fails it. Where libfuse offers auto_unmount, the mount goes with its program even
# if this script is killed outright.
einhaengen() {
  local protokoll="$arbeit/fuse.log"
  starten "$protokoll" "$@"
  local gruppe=${gruppen[-1]}
  for _ in $(seq $((START_FRIST * 10))); do
    eingehaengt && timeout 5 test -d "$ziel/." && return 0
    kill -0 "$gruppe" 2>/dev/null || break
    sleep 0.1
  done
  awk -v name="${1##*/}" '{ print "  " name ": " $0 }' "$protokoll" >&2
  if grep -qiE '/dev/fuse|device not found|modprobe fuse|mount failed: (operation not permitted|permission denied)|fusermount.*(not permitted|permission denied)' \
    "$protokoll"; then
    ueberspringen "FUSE lässt sich hier nicht einhängen"
  fi
  echo "store_$art: ${1##*/} hat $ziel nicht eingehängt" >&2
  exit 1
}

ordner="$ziel"
case "$art" in
  fat)
    werkzeug mkfs.vfat dosfstools
    fusefat=$(fusefat_programm)
    # FAT32, as USB sticks come; the image is sparse.
    truncate -s 64M "$arbeit/fat.img"
    mkfs.vfat -F 32 -n WOCHORA "$arbeit/fat.img" >/dev/null
    # rw+ is fusefat's switch for writing.
    einhaengen "$fusefat" -f -o rw+,auto_unmount "$arbeit/fat.img" "$ziel"
    ;;
  ntfs)
    werkzeug mkntfs ntfs-3g
    werkzeug ntfs-3g ntfs-3g
    truncate -s 32M "$arbeit/ntfs.img"
    mkntfs -F -Q -q "$arbeit/ntfs.img" 2>/dev/null
    # ntfs-3g brings a FUSE library of its own, without auto_unmount.
    einhaengen ntfs-3g -o no_detach "$arbeit/ntfs.img" "$ziel"
    ;;
  smb)
    werkzeug smbd samba
    werkzeug smbpasswd samba-common-bin
    werkzeug smbnetfs smbnetfs
    port=$(freier_port)
    s="$arbeit/smb"
    mkdir -p "$s"/{lock,state,cache,private,pid,log,freigabe} "$arbeit/heim/.smb"
    benutzer=$(id -un)
    cat >"$s/smb.conf" <<EOF
[global]
  server role = standalone server
  netbios name = WOCHORATEST
  workgroup = WOCHORA
  interfaces = 127.0.0.1
  bind interfaces only = yes
  smb ports = $port
  disable netbios = yes
  lock directory = $s/lock
  state directory = $s/state
  cache directory = $s/cache
  private dir = $s/private
  pid directory = $s/pid
  ncalrpc dir = $s/lock/ncalrpc
  binddns dir = $s/private/bind-dns
  log file = $s/log/%m.log
  passdb backend = tdbsam:$s/private/passdb.tdb
  map to guest = never
  load printers = no
  printcap name = /dev/null
  disable spoolss = yes
  usershare path =
[freigabe]
  path = $s/freigabe
  read only = no
  valid users = $benutzer
EOF
    kennwort="wochora-$RANDOM$RANDOM"
    printf '%s\n%s\n' "$kennwort" "$kennwort" | timeout "$START_FRIST" smbpasswd -c "$s/smb.conf" -s -a "$benutzer" >/dev/null
    starten "$s/smbd.log" smbd --foreground --no-process-group --debug-stdout -d 1 -s "$s/smb.conf"
    warten_auf_port "$port" "${gruppen[-1]}" "$s/smbd.log" smbd
    # smbnetfs and its libsmbclient read their settings from ~/.smb: a home of their own
    # keeps the user's and the machine's settings out. libsmbclient has no setting for the
    # server's port, but takes it from the host part of the path, as in smb://host:port/.
    cat >"$arbeit/heim/.smb/smb.conf" <<EOF
[global]
  client min protocol = SMB2
EOF
    cat >"$arbeit/heim/.smb/smbnetfs.conf" <<EOF
smb_query_browsers "false"
use_libsecret "false"
smb_timeout 10000
auth "127.0.0.1" "$benutzer" "$kennwort"
EOF
    : >"$arbeit/heim/.smb/smbnetfs.auth"
    : >"$arbeit/heim/.smb/smbnetfs.host"
    chmod 700 "$arbeit/heim/.smb"
    chmod 600 "$arbeit/heim/.smb"/*
    # No kernel caching of names and attributes: the tests list the folder right after a delete.
    einhaengen env HOME="$arbeit/heim" smbnetfs -f -o auto_unmount,entry_timeout=0,negative_timeout=0,attr_timeout=0 "$ziel"
    ordner="$ziel/127.0.0.1:$port/freigabe"
    server_ordner="$s/freigabe"
    ;;
  sftp)
    werkzeug sshd openssh-server
    werkzeug ssh-keygen openssh-client
    werkzeug sshfs sshfs
    port=$(freier_port)
    s="$arbeit/ssh"
    mkdir -p "$s/freigabe"
    ssh-keygen -q -t ed25519 -N '' -C wochora-server -f "$s/server_schluessel"
    ssh-keygen -q -t ed25519 -N '' -C wochora-test -f "$s/schluessel"
    cp "$s/schluessel.pub" "$s/erlaubte_schluessel"
    # The key files lie under a world-writable /tmp, which StrictModes would refuse.
    cat >"$s/sshd_config" <<EOF
Port $port
ListenAddress 127.0.0.1
HostKey $s/server_schluessel
PidFile $s/sshd.pid
AuthorizedKeysFile $s/erlaubte_schluessel
StrictModes no
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
Subsystem sftp internal-sftp
EOF
    printf '[127.0.0.1]:%s %s\n' "$port" "$(cut -d' ' -f1,2 "$s/server_schluessel.pub")" >"$s/bekannte_server"
    cat >"$s/ssh_config" <<EOF
Host wochora-test
  HostName 127.0.0.1
  Port $port
  User $(id -un)
  IdentityFile $s/schluessel
  IdentitiesOnly yes
  UserKnownHostsFile $s/bekannte_server
  StrictHostKeyChecking yes
  BatchMode yes
  ConnectTimeout 10
  ServerAliveInterval 5
  ServerAliveCountMax 3
EOF
    # sshd started as root wants its separation folder, which the package leaves to systemd.
    [ -d /run/sshd ] || mkdir -m 0755 /run/sshd
    sshd=$(command -v sshd)
    timeout "$START_FRIST" "$sshd" -t -f "$s/sshd_config"
    starten "$s/sshd.log" "$sshd" -D -e -f "$s/sshd_config"
    warten_auf_port "$port" "${gruppen[-1]}" "$s/sshd.log" sshd
    einhaengen sshfs -f -o auto_unmount -F "$s/ssh_config" "wochora-test:$s/freigabe" "$ziel"
    server_ordner="$s/freigabe"
    ;;
esac

findmnt -rn -o TARGET,SOURCE,FSTYPE | awk -v z="$ziel" -v a="store_$art:" '$1 == z { print a, $2, $3 }'
# A mount that stopped answering must not hang the run: every look through it has an end.
timeout "$START_FRIST" test -d "$ordner" || {
  echo "store_$art: $ordner fehlt im eingehängten Ordner oder antwortet nicht" >&2
  exit 1
}
# Through the mount to the server's own folder, not into a folder of this machine.
if [ -n "${server_ordner:-}" ]; then
  timeout "$START_FRIST" touch "$ordner/wochora-marke" || true
  if [ ! -f "$server_ordner/wochora-marke" ]; then
    echo "store_$art: was in $ordner geschrieben wird, kommt nicht in $server_ordner an" >&2
    exit 1
  fi
  timeout "$START_FRIST" rm "$ordner/wochora-marke"
fi

# The tests make their working folders in the system's temporary folder, which TMPDIR names.
# WOCHORA_FUSE_FILTER picks other tests, to look into one case by hand.
# In the background, so that a signal to this script tears down at once instead of after the
# tests.
WOCHORA_ORDNER_ART="$art" TMPDIR="$ordner" timeout -k 5 "$TEST_FRIST" "$tests" --gtest_filter="${WOCHORA_FUSE_FILTER:-$filter-$ohne}" \
  --gtest_color=no &
gruppen+=("$!")
ergebnis=0
wait "$!" || ergebnis=$?
[ "$ergebnis" -eq 124 ] && echo "store_$art: die Tests brauchten länger als $TEST_FRIST s" >&2
exit "$ergebnis"
