#!/bin/sh
# One virtual X server for the Windows editor tests of a CTest run: under wine
# a window other than a message-only one needs an X display.
#   xvfb_display.sh start DIR WINE   starts Xvfb on a free display, noted in DIR
#   xvfb_display.sh run DIR WINE...  runs WINE (wine and its arguments) with
#                                    DISPLAY set to that server (unset when none
#                                    runs), in the wine prefix DIR/wine-prefix
#   xvfb_display.sh stop DIR WINE    stops the server
# start and stop also end the prefix's wine server (the one beside WINE), and
# with it a desktop started without the display (as listing the tests does).
# The tests get a wine prefix of their own because a wine process draws through
# the graphics driver of its prefix's desktop, which the first process to need
# one starts: in the prefix the other tests share, that may be one without a
# display. Without Xvfb, start says so and the tests skip; with CI set that is
# a failure.
set -eu
action=$1
dir=$2
shift 2

end_wine() {
  WINEPREFIX="$dir/wine-prefix" "${1%/*}/wineserver" -k >/dev/null 2>&1 || true
}

case $action in
start)
  mkdir -p "$dir"
  rm -f "$dir/display" "$dir/display.new" "$dir/pid"
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb is not installed: the Windows editor tests skip"
    [ -z "${CI:-}" ] || exit 1
    exit 0
  fi
  # Xvfb picks a free display and writes its number to descriptor 3 once it
  # accepts clients; its own output must not hold CTest's pipes open.
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$dir/display.new" \
    </dev/null >/dev/null 2>&1 &
  echo $! >"$dir/pid"
  tries=0
  while ! grep -q '^[0-9][0-9]*$' "$dir/display.new" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
      echo "Xvfb did not start"
      exit 1
    fi
    sleep 0.1
  done
  mv "$dir/display.new" "$dir/display"
  end_wine "$1"
  echo "Xvfb on :$(cat "$dir/display")"
  ;;
run)
  # Listing the tests runs before the fixture starts: wine makes the prefix,
  # but only in a folder that exists.
  mkdir -p "$dir"
  WINEPREFIX="$dir/wine-prefix"
  WINEDEBUG=-all
  export WINEPREFIX WINEDEBUG
  if [ -s "$dir/display" ]; then
    DISPLAY=":$(cat "$dir/display")"
    export DISPLAY
  else
    unset DISPLAY
  fi
  exec "$@"
  ;;
stop)
  end_wine "$1"
  if [ -s "$dir/pid" ]; then
    kill "$(cat "$dir/pid")" 2>/dev/null || true
  fi
  rm -f "$dir/display" "$dir/display.new" "$dir/pid"
  ;;
*)
  echo "usage: xvfb_display.sh start|run|stop DIR [WINE...]" >&2
  exit 2
  ;;
esac
