#!/usr/bin/env bash
# Start-up of the four programs beside a bare Qt window, in one run: the median of n starts
# each (default 7), taken in turns so that a busy moment hits all alike, and the ratios.
#   bench/start_vergleich.sh [n]     (after scripts/wochora.sh test or a build in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-7}
messen=build/bench/start_messen
arbeit=$(mktemp -d)
trap 'rm -rf "$arbeit"' EXIT
programme=(leer text Wochora Festora Lunox Rozova)
messen=$PWD/$messen
cd "$arbeit"
"$messen" leer >/dev/null 2>&1 # warm the caches once
for ((i = 0; i < n; i++)); do
  for p in "${programme[@]}"; do
    start=$(date +%s%N)
    read -r ab_main kb ende < <("$messen" "$p" 2>/dev/null)
    echo "$(( (ende - start) / 1000 )) $kb $ab_main" >>"$arbeit/$p.txt" # µs from exec, kB, ms from main
  done
done
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
wert() { cut -d' ' -f"$2" "$arbeit/$1.txt" | median; }
leer_us=$(wert leer 1)
leer_kb=$(wert leer 2)
leer_main=$(wert leer 3)
echo "Median of $n starts each, offscreen; time to the first expose of the main window"
printf '%-8s %12s %7s %12s %7s %10s %7s\n' Programm "ab exec ms" "× leer" "ab main ms" "× leer" "Spitze MB" "× leer"
for p in "${programme[@]}"; do
  awk -v p="$p" -v us="$(wert "$p" 1)" -v kb="$(wert "$p" 2)" -v m="$(wert "$p" 3)" \
    -v lus="$leer_us" -v lkb="$leer_kb" -v lm="$leer_main" \
    'BEGIN {printf "%-8s %12.1f %7.2f %12.1f %7.2f %10.1f %7.2f\n", p, us / 1000, us / lus, m, m / lm, kb / 1024, kb / lkb}'
done
