#!/usr/bin/env bash
# Installs a build into a scratch prefix, then builds and runs two clients against the installed tree:
# one through find_package(zebcore), one through pkg-config.
# Usage: check-install.sh BUILD_DIR LIBDIR DRAWING [COMPILER_FLAGS]
set -euo pipefail
build=$1 libdir=$2 drawing=$3 flags=${4:-}
client=$(cd "$(dirname "$0")/client" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zebinstall.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
for lib in zebcore utilix smartheap win32; do
  soname=$(readelf -d "$prefix/$libdir/lib$lib.so" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')
  [ "$soname" = "lib$lib.so.1" ] || { echo "lib$lib.so: soname '$soname'"; exit 1; }
  [ -e "$prefix/$libdir/$soname" ] || { echo "$soname not installed"; exit 1; }
done

expect() {  # expect WHAT WANTED COMMAND...
  local what=$1 wanted=$2; shift 2
  local got
  got=$("$@")
  [ "$got" = "$wanted" ] || { echo "$what: got '$got', wanted '$wanted'"; exit 1; }
}
want_drawing="release 11, 19 entities"
want_text="LAYER 0 (7)"

# CMake client.
cmake -S "$client" -B "$scratch/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$scratch/cmake" >/dev/null
expect "CMake client" "$want_drawing" "$scratch/cmake/zebcore_client" "$drawing"
expect "CMake client" "$want_text" "$scratch/cmake/utilix_client"

# pkg-config client.
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
rpath=-Wl,-rpath,$prefix/$libdir
# shellcheck disable=SC2086,SC2046
cc -std=c11 -Wall -Werror $flags "$client/zebcore_client.c" -o "$scratch/zebcore_pc" \
  $(pkg-config --cflags --libs zebcore) "$rpath"
# shellcheck disable=SC2086,SC2046
c++ -std=c++20 -Wall -Werror $flags "$client/utilix_client.cpp" -o "$scratch/utilix_pc" \
  $(pkg-config --cflags --libs utilix) "$rpath"
expect "pkg-config client" "$want_drawing" "$scratch/zebcore_pc" "$drawing"
expect "pkg-config client" "$want_text" "$scratch/utilix_pc"
echo "installed tree: CMake and pkg-config clients built and ran"
