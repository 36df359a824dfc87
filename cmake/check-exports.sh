#!/usr/bin/env bash
# Compares the dynamic symbols a shared library defines with its export lists.
# Usage: check-exports.sh LIB LIST [LIST...]; a list holds "ordinal name" lines, "#" comments.
set -euo pipefail
lib=$1; shift
want=$(sed -e 's/#.*//' "$@" | awk 'NF {print $NF}' | sort -u)
have=$(nm -D --defined-only "$lib" | awk 'NF >= 3 {print $3}' | sed 's/@.*//' | sort -u)
dups=$(sed -e 's/#.*//' "$@" | awk 'NF >= 2 && $1 != "-" {print $1}' | sort | uniq -d)
missing=$(comm -23 <(echo "$want") <(echo "$have"))
extra=$(comm -13 <(echo "$want") <(echo "$have"))
[ -z "$missing" ] || { echo "listed but not exported:"; echo "$missing"; }
[ -z "$extra" ] || { echo "exported but not listed:"; echo "$extra"; }
[ -z "$dups" ] || { echo "ordinals used twice:"; echo "$dups"; }
[ -z "$missing$extra$dups" ]
