#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the suite and either starts Wochora in its
# working folder or runs every test.
#   scripts/wochora.sh start   build and start Wochora.exe beside Festora.exe, Lunox.exe, Rozova.exe
#   scripts/wochora.sh test    build and run every test (headless)
set -euo pipefail
cd "$(dirname "$0")/.."

pakete=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
        libgl1-mesa-dev libgtest-dev libgmock-dev libbenchmark-dev xdg-utils fonts-liberation2)
fehlend=()
for p in "${pakete[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlend+=("$p")
done
if [ ${#fehlend[@]} -gt 0 ]; then
  als_root=()
  [ "$(id -u)" -eq 0 ] || als_root=(sudo)
  "${als_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${als_root[@]}" apt-get install -y -qq --no-install-recommends "${fehlend[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

case "${1:-}" in
  start)
    # The built programs lie together in build/bin, which is Wochora's working folder.
    cd build/bin
    exec ./Wochora.exe
    ;;
  test)
    cd build
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
    ;;
  *)
    echo "Aufruf: $0 start|test" >&2
    exit 2
    ;;
esac
