#!/bin/bash
# Sources the completion into a plain bash (no bash-completion package) and asks it what a
# user's Tab would offer for a few prefixes, in a folder of its own.
set -u
skript=$1
ordner=$(mktemp -d)
trap 'rm -rf "$ordner"' EXIT
cd "$ordner" || exit 1
mkdir Kalender Kalenderordner
touch termine.ics alt.ICS notiz.txt
# shellcheck source=/dev/null
source "$skript"

fehler=0
pruefe() { # erwartet, dann die Wörter der Zeile (das letzte ist das, was gerade getippt wird)
    local erwartet=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _wochora_kalender
    local ist
    ist=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    ist=${ist% }
    if [[ $ist != "$erwartet" ]]; then
        echo "„$*“: erwartet „$erwartet“, bekommen „$ist“" >&2
        fehler=1
    fi
}

pruefe "liste" wochora-kalender li
pruefe "sichern suchen sync" wochora-kalender s
pruefe "--ueberschreiben" wochora-kalender wiederherstellen-ordner --u
pruefe "--woche" wochora-kalender drucken --w
pruefe "export" wochora-kalender --ordner Kalender e
pruefe "--von" wochora-kalender liste --v
pruefe "--json" wochora-kalender liste --j
pruefe "--loeschen-erlauben" wochora-kalender sync --l
pruefe "--probe" wochora-kalender import --p
pruefe "" wochora-kalender neu --j
pruefe "--help --ordner --version" wochora-kalender --
pruefe "Kalender Kalenderordner" wochora-kalender --ordner K
pruefe "Kalender Kalenderordner alt.ICS termine.ics" wochora-kalender import ""
pruefe "Kalender Kalenderordner alt.ICS termine.ics" wochora-kalender oeffnen ""
pruefe "Kalender Kalenderordner" wochora-kalender sync K
pruefe "$(date +%d.%m.%Y)" wochora-kalender liste --von ""
complete -p wochora-kalender | grep -q -- '-F _wochora_kalender' || { echo "nicht für wochora-kalender" >&2; fehler=1; }
exit $fehler
