#!/usr/bin/env bash
# Builds the package, unpacks it into a scratch root and renders through the
# unpacked tool and bundle; checks the files, the stripping and lintian.
set -euo pipefail
config=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$config" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/sondrel_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sort >"$scratch/files"
for f in ./usr/bin/sondrel-render \
  ./usr/lib/vst3/Sondrel.vst3/Contents/x86_64-linux/Sondrel.so \
  ./usr/lib/vst3/Sondrel.vst3/Contents/Resources/moduleinfo.json \
  ./usr/share/man/man1/sondrel-render.1.gz \
  ./usr/share/bash-completion/completions/sondrel-render \
  ./usr/share/doc/sondrel/copyright ./usr/share/doc/sondrel/changelog.gz; do
  grep -qxF "$f" "$scratch/files" || { echo "missing from the package: $f"; exit 1; }
done

root=$scratch/root
dpkg -x "$deb" "$root"
for binary in "$root/usr/bin/sondrel-render" \
  "$root/usr/lib/vst3/Sondrel.vst3/Contents/x86_64-linux/Sondrel.so"; do
  if readelf -S "$binary" | grep -q '\.symtab'; then echo "not stripped: $binary"; exit 1; fi
done

# The unpacked tool finds the unpacked bundle beside itself.
cd "$scratch"
"$root/usr/bin/sondrel-render" --demo dry.wav --set Effect=0 >/dev/null
"$root/usr/bin/sondrel-render" --set Effect=80 dry.wav wet.flac >"$scratch/render.log"
grep -qF "from $root/usr/lib/vst3/Sondrel.vst3" "$scratch/render.log" ||
  { cat "$scratch/render.log"; exit 1; }
[[ -s wet.flac ]]
"$root/usr/bin/sondrel-render" --version | grep -qF "bundle $root/usr/lib/vst3/Sondrel.vst3 "

if command -v lintian >/dev/null; then
  # Errors and warnings fail; informational tags do not.
  if lintian "$deb" 2>/dev/null | grep -E '^(E|W): '; then exit 1; fi
fi
echo "package ok: $(basename "$deb")"
