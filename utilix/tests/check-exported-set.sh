#!/usr/bin/env bash
# Compares every member, function and object that a C++ library exports, by its demangled signature,
# with a list kept as data (lines starting with # are comments).
# Usage: check-exported-set.sh LIB LIST
set -euo pipefail
lib=$1
list=$2
want=$(grep -v '^#' "$list" | awk 'NF' | sed 's/[[:space:]]*$//' | LC_ALL=C sort -u)
have=$(nm -D --defined-only -C "$lib" | awk 'NF >= 3 && $2 != "A"' | cut -d' ' -f3- | LC_ALL=C sort -u)
missing=$(LC_ALL=C comm -23 <(echo "$want") <(echo "$have"))
extra=$(LC_ALL=C comm -13 <(echo "$want") <(echo "$have"))
[ -z "$missing" ] || { echo "listed but not exported:"; echo "$missing"; }
[ -z "$extra" ] || { echo "exported but not listed:"; echo "$extra"; }
[ -z "$missing$extra" ]
