#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it on the bundled demo catalogue.
# Without a desktop (neither DISPLAY nor WAYLAND_DISPLAY set) it starts under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only what a run needs: the launcher Quorva and the program it starts, the extension bridge and
# the catalogue patch program the program starts, the demo databases and the report layouts a
# fresh installation prints with.
cmake --build build --target Quorva Quorva.bin Quorva.Bridge QuorvaPatch DemoCatalogue ShippedLayouts
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No desktop (DISPLAY and WAYLAND_DISPLAY are not set): starting Quorva under Xvfb (xvfb-run)." >&2
    exec xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/Quorva.bin "$@"
fi
exec build/bin/Quorva.bin "$@"
