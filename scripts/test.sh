#!/usr/bin/env bash
# Installs what is needed and runs the whole suite twice: in the test build (AddressSanitizer
# and UndefinedBehaviorSanitizer; any report fails the run) and in a Release build without
# sanitizers, which runs the code as users get it (the object pool active, assertions off).
# Between them a ThreadSanitizer build runs the project validator's test. The fuzz targets'
# corpora replay in the two builds as tests.
# The Release build also builds the benchmarks and compiles every header on its own. The two
# builds keep separate folders; CMAKE_BUILD_PARALLEL_LEVEL limits the compile jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
# The readers that tests open written files with: spreadsheets (xlrd, openpyxl, LibreOffice
# headless), compound files (olefile) and printed PDF files (poppler's pdfinfo, pdftotext); and
# the FTP server that takes the tender uploads (pyftpdlib); openssl makes the https test server's
# certificates. The locales package gives the Danish locale the tests run under.
bash scripts/setup.sh python3-olefile python3-xlrd python3-openpyxl libreoffice-calc-nogui poppler-utils \
    python3-pyftpdlib openssl ccache locales
# Every test program sets the C library's number locale to da_DK.UTF-8, as a Danish desktop has
# it; Debian's locales package holds its sources, and localedef puts it into the locale archive.
if ! locale -a 2>/dev/null | grep -qix 'da_DK\.utf-\?8'; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" localedef -i da_DK -f UTF-8 da_DK.UTF-8
fi
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# ccache keeps compiled objects between runs on one machine. Its keys hold paths relative to this
# folder, so a fresh clone elsewhere finds the objects an earlier build of the same sources made.
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

sanitized=${QUORVA_TEST_BUILD:-build-test}
cmake -S . -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVA_SANITIZE=ON -DQUORVA_BUILD_BENCH=OFF \
    "${launcher[@]}"
cmake --build "$sanitized"
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
    ctest --test-dir "$sanitized" --output-on-failure -j "$jobs"

# The project validator's thread beside the GUI thread, under ThreadSanitizer in a build of
# its own (it cannot share the AddressSanitizer build). Debian's Qt is not instrumented, so
# only the validator's own test is built and run, threads of the standard library driving it.
threads=${QUORVA_THREAD_BUILD:-build-tsan}
cmake -S . -B "$threads" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVA_SANITIZE_THREAD=ON -DQUORVA_BUILD_BENCH=OFF \
    "${launcher[@]}"
cmake --build "$threads" --target ProjectValidatorTests
TSAN_OPTIONS=halt_on_error=1:abort_on_error=1 "$threads/bin/ProjectValidatorTests"

release=${QUORVA_RELEASE_BUILD:-build-rel}
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build "$release" --target all all_verify_interface_header_sets
ctest --test-dir "$release" --output-on-failure -j "$jobs"

# Only the fuzz programs and what they link, compiled by clang (built, not run), so that the
# fuzz build of docs/development.md keeps building.
fuzz=${QUORVA_FUZZ_BUILD:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$fuzz" -G Ninja -DQUORVA_FUZZ=ON -DQUORVA_BUILD_TESTS=OFF -DQUORVA_BUILD_BENCH=OFF \
    "${launcher[@]}"
cmake --build "$fuzz" --target all_fuzzers
