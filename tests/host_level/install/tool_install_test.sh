#!/usr/bin/env bash
# The README's first command, then installing and uninstalling, from a fresh
# copy of the source tree:
#   tool_install_test.sh SOURCE SCRATCH
# Builds what ./scripts/demo.sh builds (its configure and build commands, on
# fewer cores), installs into scratch prefixes, checks every file the install
# names and that the installed tool finds its bundle, packages with cpack,
# then uninstalls one prefix and checks that nothing else changed.
set -uo pipefail
source=$1 scratch=$2
failures=0 checks=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  checks=$((checks + 1))
  if ! "$@" >>"$scratch/log" 2>&1; then
    echo "FAIL: $what (see $scratch/log)"
    failures=$((failures + 1))
  fi
}
# Every file below a folder with its checksum: two equal listings mean
# nothing there was created, removed or changed.
listing() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0r md5sum); }
same_listing() { [[ "$(listing "$1")" == "$2" ]]; }
missing() { [[ ! -e $1 ]]; }

rm -rf "$scratch"
mkdir -p "$scratch/src" "$scratch/home"
: >"$scratch/log"
# A fresh clone holds the tracked files (as they are now) and nothing built.
if ! git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  echo "SKIP: $source is not a git work tree"
  exit 77
fi
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
  xargs -0 cp --parents -t "$scratch/src") || { echo "FAIL: cannot copy the source tree"; exit 1; }
export HOME=$scratch/home  # the bundle then goes into <prefix>/lib/vst3
cd "$scratch/src" || exit 1
build=$scratch/src/build

# scripts/demo.sh's build.
# shellcheck disable=SC2016  # the line as written in the script, not expanded
if ! grep -qxF 'cmake --build --preset default -j"$(nproc)" --target Sondrel Sondrel_lv2 sondrel-render' \
  scripts/demo.sh; then
  echo "FAIL: scripts/demo.sh builds something else now: bring this test in line with it"
  exit 1
fi
check "configure" cmake --preset default
check "demo.sh's build" cmake --build --preset default -j8 --target Sondrel Sondrel_lv2 sondrel-render

a=$scratch/prefix-a b=$scratch/prefix-b
check "install into prefix a" cmake --install "$build" --prefix "$a"
for file in bin/sondrel-render share/man/man1/sondrel-render.1.gz \
  share/bash-completion/completions/sondrel-render share/doc/sondrel/README.md \
  share/doc/sondrel/copyright share/doc/sondrel/changelog.gz \
  lib/vst3/Sondrel.vst3/Contents/x86_64-linux/Sondrel.so \
  lib/vst3/Sondrel.vst3/Contents/Resources/moduleinfo.json \
  lib/lv2/Sondrel.lv2/Sondrel.so lib/lv2/Sondrel.lv2/manifest.ttl \
  share/doc/sondrel/examples/sondrel-headphones.conf \
  share/sondrel/uninstall.cmake share/sondrel/install-manifest.txt; do
  check "installed $file" test -s "$a/$file"
done
check "the installed tool finds the installed bundle" \
  bash -c "'$a/bin/sondrel-render' --version | grep -qF 'bundle $a/lib/vst3/Sondrel.vst3'"
check "the manual page reads" bash -c "gzip -dc '$a/share/man/man1/sondrel-render.1.gz' | grep -q '^\.TH'"
check "install into prefix b" cmake --install "$build" --prefix "$b"
check "install into the home folder" cmake --install "$build" --prefix "$HOME/.local"
check "the home install's bundle is in the home folder's .vst3" test -s "$HOME/.vst3/Sondrel.vst3/Contents/Resources/moduleinfo.json"
check "the home install's LV2 bundle is in the home folder's .lv2" test -s "$HOME/.lv2/Sondrel.lv2/manifest.ttl"

# Packaging rewrites the build folder's install manifests; the uninstall
# does not read them, and the package holds no uninstaller of its own.
# cpack builds the whole tree first; the tests and benchmarks are no part of
# either package, so they are switched off for it.
if command -v dpkg-deb >/dev/null; then
  check "configure for packaging" \
    cmake --preset default -DZARNEK_BUILD_TESTS=OFF -DZARNEK_BUILD_BENCH=OFF
  check "cpack" bash -c "cd '$build' && cpack -G DEB"
  check "the package holds no uninstaller" \
    bash -c "! dpkg-deb -c '$build'/sondrel_*_amd64.deb | grep -q 'share/sondrel/'"
fi
b_before=$(listing "$b") home_before=$(listing "$HOME/.local") build_before=$(listing "$build")

check "uninstall prefix a" cmake -P "$a/share/sondrel/uninstall.cmake"
check "prefix a holds no file" same_listing "$a" ""
check "prefix b is untouched" same_listing "$b" "$b_before"
check "the home install is untouched" same_listing "$HOME/.local" "$home_before"
check "the build folder is untouched" same_listing "$build" "$build_before"

# A list that does not describe its own prefix removes nothing.
check "reinstall into prefix a" cmake --install "$build" --prefix "$a"
a_before=$(listing "$a")
manifest=$a/share/sondrel/install-manifest.txt
cp "$manifest" "$scratch/manifest"
sed "s|^file $a/bin/|file $b/bin/|" "$scratch/manifest" >"$manifest"
check "a list naming prefix b's tool is refused" \
  bash -c "! cmake -P '$a/share/sondrel/uninstall.cmake'"
sed "s|$a/lib/vst3/Sondrel.vst3|$b/lib/vst3/Sondrel.vst3|" "$scratch/manifest" >"$manifest"
check "a list naming prefix b's bundle is refused" \
  bash -c "! cmake -P '$a/share/sondrel/uninstall.cmake'"
cp "$b/share/sondrel/install-manifest.txt" "$manifest"
check "prefix b's list copied into prefix a is refused" \
  bash -c "! cmake -P '$a/share/sondrel/uninstall.cmake'"
cp "$scratch/manifest" "$manifest"
check "nothing was removed from prefix a" same_listing "$a" "$a_before"
check "nothing was removed from prefix b" same_listing "$b" "$b_before"

check "uninstall the home install" cmake -P "$HOME/.local/share/sondrel/uninstall.cmake"
check "its bundle is gone from the .vst3 folder" missing "$HOME/.vst3/Sondrel.vst3"
check "its LV2 bundle is gone from the .lv2 folder" missing "$HOME/.lv2/Sondrel.lv2"
check "the .vst3 folder itself stays" test -d "$HOME/.vst3"

echo "$((checks - failures)) passed, $failures failed"
[[ $failures -eq 0 ]] || exit 1
cd / && rm -rf "$scratch"  # a whole build: kept only when something failed
