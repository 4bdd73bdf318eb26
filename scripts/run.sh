#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it on the bundled demo catalogue.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
if [ ! -x build/bin/Quorva ]; then
    echo "Quorva: the main program is not built yet; the libraries and tests are." >&2
    exit 0
fi
exec build/bin/Quorva "$@"
