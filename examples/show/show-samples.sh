#!/bin/sh
# Draws every DXF sample into a PNG and checks that each picture shows a drawing: enough pixels
# that are not the white background.
set -eu
show=$1 samples=$2 out=$3
here=$(dirname "$0")
mkdir -p "$out"
status=0
for dxf in "$samples"/*.dxf; do
  png="$out/$(basename "$dxf" .dxf).png"
  if ! "$show" "$dxf" "$png" 640 480; then
    echo "FAILED: $dxf"
    status=1
  elif ! python3 "$here/drawn-pixels.py" "$png" 200; then
    status=1
  fi
done
exit $status
