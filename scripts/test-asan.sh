#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-asan and
# runs them; any report (a memory error, undefined behaviour or a leak) fails the test it comes
# from.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# -O1 with line tables only: half the compile time of -O2 -g (the instrumented tests dominate the
# build), reports still name file and line. A debug build, so that the assertions hold too.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
  -DPENMORPH_SANITIZE=ON >/dev/null
cmake --build build-asan -j "${PENMORPH_JOBS:-2}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure -j 2
