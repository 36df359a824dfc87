#!/bin/bash
# Runs every drafting tool once on one drawing (the tools test answering them with host script lines),
# keeps the drawing as OUT/tools.dxf and draws it into OUT/tools.png.
set -eu
tests=$1 show=$2 out=$3
mkdir -p "$out"
ZEB_TOOLS_DXF=$out/tools.dxf "$tests" --gtest_filter='AllToolsTest.*' > "$out/tools.log" || { cat "$out/tools.log"; exit 1; }
"$show" "$out/tools.dxf" "$out/tools.png" 1000 600 model
head -c 8 "$out/tools.png" | grep -q PNG || { echo "no picture"; exit 1; }
echo "drawn: $out/tools.png"
