#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it on the bundled demo catalogue.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
exec build/bin/Quorva.bin "$@"
