#!/bin/sh
# Usage: avx_confined_test.sh OBJDUMP MODULE
# Fails when a function of MODULE other than the AVX2 kernels (named ...AVX2Code) holds a
# VEX-encoded instruction or touches a 256-bit register.
set -eu
objdump=$1
module=$2
[ -f "$module" ] || { echo "no module at $module" >&2; exit 1; }

"$objdump" -d --no-show-raw-insn -C "$module" | awk -F '\t' '
  function hex(s,    i, n) {
    n = 0
    for (i = 1; i <= length(s); i++) n = n * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
    return n
  }
  /^[0-9a-f]+ <.*>:$/ { fn = $0; first = 1; code = 0; next }
  NF >= 2 {
    split($2, word, " ")
    address = $1
    sub(/^ */, "", address)
    sub(/:$/, "", address)
    # The function-type sanitizer puts a jump over a few bytes of data at the start of a
    # function; those bytes are not instructions.
    if (first && word[1] == "jmp" && $2 ~ /\+0x8>$/) code = hex(word[2])
    first = 0
    if (hex(address) < code) next
    if ((word[1] ~ /^v/ || $2 ~ /%[yz]mm/) && fn !~ /AVX2Code\(/) bad[fn]++
    if (fn ~ /AVX2Code\(/ && word[1] ~ /^v/) seen = 1
  }
  END {
    for (f in bad) { print "AVX instructions outside the AVX2 kernels: " f; failed = 1 }
    if (!seen) { print "no AVX2 kernel found: the check would pass on anything"; failed = 1 }
    exit failed
  }'
