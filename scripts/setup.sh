#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages the build, the tests and the render tool need.
# Runs apt-get as root, through sudo when started by another user.
set -euo pipefail

packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libsndfile1-dev libcli11-dev nlohmann-json3-dev libxcb1-dev python3 lv2-dev lilv-utils sordi)
# Sanitizer and fuzzing builds, the naming check, the real-DAW test, the example editor's
# X server test, the API reference, the Windows cross-build under wine and the headless
# PipeWire daemon (with its session manager and a bus for it) of the headphone sink's test,
# when asked for.
if [[ "${1:-}" == "--all" ]]; then
  packages+=(clang-16 libclang-rt-16-dev clang-format clang-tidy clang-tools ardour sox locales
    xvfb lintian doxygen g++-mingw-w64-x86-64-posix wine64 pipewire pipewire-bin
    libspa-0.2-modules wireplumber dbus-daemon)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
as_root=()
[[ $(id -u) -ne 0 ]] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
if [[ ${#missing[@]} -gt 0 ]]; then
  "${as_root[@]}" apt-get update
  "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale, so the tests can show that no text goes through the C locale.
if [[ "${1:-}" == "--all" ]] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  "${as_root[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
