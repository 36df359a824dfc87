#!/bin/bash
# Runs the example add-in in the simulated host from a script: a bad value is refused with the class
# library's message, a good one is written to the settings file, and the dialog is saved as a PNG.
set -eu
hostrun=$1 addin=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/example.script" <<SCRIPT
new one.dwg
load $addin
answer-dialog 129 set 1004 3; ok
answer-message ok
answer-dialog 129 expect 1004 3; set 1003 0.5; set 1004 12; check 1006; image $dir/settings.png; enter
menu Example Settings
expect-ui-journal message box "settings_addin" (exclamation): "Please enter an integer between 5 and 1000." [OK] -> OK
expect-ui-journal dialog 129 ended 1
answer-dialog any cancel
menu Example Settings
expect-answers-used
ui-journal
SCRIPT
ZEB_WINDOWS_DIR=$dir "$hostrun" "$dir/example.script" > "$dir/out.txt" || { cat "$dir/out.txt"; exit 1; }
grep -q '  1003 EDIT "0.5"' "$dir/out.txt" || { echo "the second run does not show the written values"; cat "$dir/out.txt"; exit 1; }
grep -q '^Tolerance=0.500000' "$dir/example.ini" && grep -q '^Minimum Vertices=12' "$dir/example.ini" &&
  grep -q '^Detailed=1' "$dir/example.ini" || { echo "settings not written"; cat "$dir/example.ini"; exit 1; }
head -c 8 "$dir/settings.png" | grep -q PNG || { echo "no picture of the dialog"; exit 1; }
echo "1 passed, 0 failed"
