#!/usr/bin/env bash
# Installs every Debian package that building and running Quorva needs, and the packages named
# as arguments (the test command names the readers only its tests use).
set -euo pipefail

packages=(
    cmake ninja-build g++ clang clang-format pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev qt6-translations-l10n
    libsqlite3-dev libcurl4-openssl-dev libzip-dev libssl-dev libxlsxwriter-dev libgsf-1-dev
    libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev
    python3 fonts-liberation2 xvfb xauth
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
