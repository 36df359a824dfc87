#!/usr/bin/env bash
# Compares the classes, functions and objects that a C++ library exports with a list kept as data.
# Each exported symbol is reduced to its top-level name: the class for members, virtual tables and
# type information, the function or object name otherwise.
# Usage: check-exported-set.sh LIB LIST
set -euo pipefail
lib=$1
list=$2
want=$(sed -e 's/#.*//' "$list" | awk 'NF' | sed 's/[[:space:]]*$//' | sort -u)
have=$(nm -D --defined-only -C "$lib" | awk 'NF >= 3 && $2 != "A"' | cut -d' ' -f3- \
  | sed -E 's/^(vtable|typeinfo name|typeinfo) for //; s/\(.*$//; s/::.*$//' | sort -u)
missing=$(comm -23 <(echo "$want") <(echo "$have"))
extra=$(comm -13 <(echo "$want") <(echo "$have"))
[ -z "$missing" ] || { echo "listed but not exported:"; echo "$missing"; }
[ -z "$extra" ] || { echo "exported but not listed:"; echo "$extra"; }
[ -z "$missing$extra" ]
