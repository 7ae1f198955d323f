#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of its own and runs every test program through ctest, with
# the programs the tests start as processes sanitized too. Any report (a
# bad access, undefined behaviour, a leak) fails its test.
#
# The build uses every core; the tests run half as many at a time (each
# sanitized window test is heavy, and the X tests start servers of their
# own). ASAN_JOBS sets both.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ASAN_BUILD_DIR:-$here/build-asan}
cores=$(nproc)
jobs=${ASAN_JOBS:-$cores}
tests=${ASAN_JOBS:-$(( cores > 1 ? cores / 2 : 1 ))}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
  -DKORVANE_BENCH=OFF >/dev/null

# Set for the build too: it lists each program's tests by running it.
# Leaks count; the only ones let pass are in outside libraries, each named
# in lsan.supp.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
start=$SECONDS
cmake --build "$build" --parallel "$jobs"
echo "asan: build took $(( SECONDS - start )) s with $jobs jobs"

export QT_QPA_PLATFORM=offscreen
start=$SECONDS
# No reruns: a test that fails once is a fault to find.
ctest --test-dir "$build" --output-on-failure --no-tests=error --parallel "$tests" --timeout 600
echo "asan: tests took $(( SECONDS - start )) s, $tests at a time"
