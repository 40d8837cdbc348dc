#!/usr/bin/env bash
# The bash completion of sondrel-render, driven as bash drives it: COMP_WORDS
# and COMP_CWORD set, the completion function called, COMPREPLY read back.
#   completion_test.sh COMPLETION_FILE
# Each case: the words on the line (the last one being completed), then the
# candidates expected, one per line.
set -uo pipefail
completion=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch "my song.wav" "my other song.flac" "it's.wav" plain.wav
mkdir "out dir" "outer"

# shellcheck source=/dev/null
. "$completion"
failures=0 cases=0
expect() {
  local words=$1 expected=$2 got
  cases=$((cases + 1))
  eval "COMP_WORDS=($words)"  # the test's own literal words, not outside input
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _sondrel_render
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
  if [[ $got != "$(printf '%s\n' "$expected" | sort)" ]]; then
    echo "FAIL: completing [$words]: expected [$expected], got [$got]"
    failures=$((failures + 1))
  fi
}

nl=$'\n'
# Names with blanks come back whole, whatever the user typed of them.
expect "sondrel-render my" "my other song.flac${nl}my song.wav"
expect "sondrel-render 'my s'" "my song.wav"
expect "sondrel-render '\"my s'" "my song.wav"
expect "sondrel-render '\"my'" "my other song.flac${nl}my song.wav"
expect "sondrel-render 'my\\ o'" "my other song.flac"
expect "sondrel-render \"it's\"" "it's.wav"
expect "sondrel-render in.wav pl" "plain.wav"
expect "sondrel-render --state-in 'my s'" "my song.wav"
# Folders only where a folder is wanted.
expect "sondrel-render --output-dir out" "out dir${nl}outer"
expect "sondrel-render --bundle my" ""
# Options and their fixed values.
expect "sondrel-render --st" "--state-in${nl}--state-out"
expect "sondrel-render --bit-depth 2" "24"
expect "sondrel-render --set Eff" ""

# Readline quotes what it inserts only when the function is registered so.
cases=$((cases + 1))
registered=$(complete -p sondrel-render)
if [[ $registered != *"-o filenames"* ]]; then
  echo "FAIL: registered as [$registered], without -o filenames"
  failures=$((failures + 1))
fi
echo "$((cases - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
