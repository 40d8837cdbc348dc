#!/bin/bash
# What Ardour 7 (headless, Dummy backend) shows after the user loads a preset:
#   select_program.sh [-k WORKDIR] [-i] BUNDLE.vst3 CLASS_NAME PRESET_LABEL
# Prints select_program.lua's lines (BEFORE, PRESET, SHOWN, and with -i, which
# deactivates the plug-in before the preset is loaded, REACTIVATED). Fails if
# Ardour fails or takes longer than two minutes (a plug-in that hangs it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=""; mode=""
while getopts "k:i" o; do case $o in k) work=$OPTARG ;; i) mode=inactive ;; *) exit 64 ;; esac; done
shift $((OPTIND-1))
[ $# -eq 3 ] || { sed -n 2,6p "$0"; exit 64; }
bundle=$1; class=$2; preset=$3
. "$here/env.sh"
"$here/scan.sh" "$bundle" > /dev/null
[ -n "$work" ] || work=$(mktemp -d /tmp/ardour-program.XXXXXX)
rm -rf "$work/session"; mkdir -p "$work"
timeout 120 ardour7-lua "$here/select_program.lua" "$work/session" program "$class" "$preset" $mode
