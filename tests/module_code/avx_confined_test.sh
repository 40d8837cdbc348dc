#!/bin/sh
# Usage: avx_confined_test.sh OBJDUMP MODULE
# Fails when a function of MODULE other than the AVX2 kernels (named ...AVX2Code) holds a
# VEX-encoded instruction or touches a 256-bit register.
set -eu
objdump=$1
module=$2
[ -f "$module" ] || { echo "no module at $module" >&2; exit 1; }

"$objdump" -d --no-show-raw-insn -C "$module" | awk -F '\t' '
  /^[0-9a-f]+ <.*>:$/ { fn = $0; next }
  NF >= 2 {
    split($2, word, " ")
    if ((word[1] ~ /^v/ || $2 ~ /%[yz]mm/) && fn !~ /AVX2Code\(/) bad[fn]++
    if (fn ~ /AVX2Code\(/ && word[1] ~ /^v/) seen = 1
  }
  END {
    for (f in bad) { print "AVX instructions outside the AVX2 kernels: " f; failed = 1 }
    if (!seen) { print "no AVX2 kernel found: the check would pass on anything"; failed = 1 }
    exit failed
  }'
