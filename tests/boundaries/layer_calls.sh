#!/bin/bash
# Calls that run up the layers: every layer of sim/ is linked into one library, so a call from a layer
# into one above it (or beside it) links without complaint, and an include view cannot see a call
# through a declaration in host/. This fails when an object of a layer needs a symbol that another
# layer, not among those it uses, defines.
#   layer_calls.sh NM @LAYER:USED,... OBJECT... @LAYER:USED,... OBJECT...
set -euo pipefail
nm=$1
shift
declare -A uses objects
layer=
for arg in "$@"; do
  if [[ $arg == @* ]]; then
    layer=${arg#@}
    layer=${layer%%:*}
    uses[$layer]=",${arg#*:},"
  else
    objects[$layer]+=" $arg"
  fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for l in "${!objects[@]}"; do
  # Strong definitions only: a template's or an inline function's copies are weak in every layer.
  # shellcheck disable=SC2086
  "$nm" --defined-only ${objects[$l]} | awk 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3 }' | sort -u >"$scratch/$l.defined"
  # shellcheck disable=SC2086
  "$nm" --undefined-only ${objects[$l]} | awk 'NF >= 2 { print $NF }' | sort -u >"$scratch/$l.needed"
done
status=0
for l in "${!objects[@]}"; do
  for other in "${!objects[@]}"; do
    [[ $other == "$l" || ${uses[$l]} == *",$other,"* ]] && continue
    found=$(comm -12 "$scratch/$l.needed" "$scratch/$other.defined")
    if [[ -n $found ]]; then
      echo "sim/$l calls into sim/$other, which it does not use:"
      c++filt <<<"$found" | sed 's/^/  /'
      status=1
    fi
  done
done
[[ $status == 0 ]] && echo "${#objects[@]} layers: no call runs to a layer not used"
exit $status
