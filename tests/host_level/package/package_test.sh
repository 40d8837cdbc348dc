#!/usr/bin/env bash
# package_test.sh CPACK_CONFIG OUTSIDE_PROJECT CXX GENERATOR
# Builds the packages, unpacks them into scratch roots, renders through the
# unpacked tool and bundle and builds the outside project against the
# unpacked development files; checks the files, the stripping and lintian.
set -euo pipefail
config=$1 outside=$2 cxx=$3 generator=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$config" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/sondrel_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sort >"$scratch/files"
for f in ./usr/bin/sondrel-render \
  ./usr/lib/vst3/Sondrel.vst3/Contents/x86_64-linux/Sondrel.so \
  ./usr/lib/vst3/Sondrel.vst3/Contents/Resources/moduleinfo.json \
  ./usr/lib/lv2/Sondrel.lv2/Sondrel.so ./usr/lib/lv2/Sondrel.lv2/manifest.ttl \
  ./usr/lib/lv2/Sondrel.lv2/sondrel.ttl ./usr/lib/lv2/Sondrel.lv2/sondrel_retained.ttl \
  ./usr/share/doc/sondrel/examples/sondrel-headphones.conf \
  ./usr/share/man/man1/sondrel-render.1.gz \
  ./usr/share/bash-completion/completions/sondrel-render \
  ./usr/share/doc/sondrel/copyright ./usr/share/doc/sondrel/changelog.gz; do
  grep -qxF "$f" "$scratch/files" || { echo "missing from the package: $f"; exit 1; }
done
if grep -E '^\./usr/(include|lib/cmake|libexec)/|\.a$' "$scratch/files"; then
  echo "development files in the sondrel package"; exit 1
fi

root=$scratch/root
dpkg -x "$deb" "$root"
for binary in "$root/usr/bin/sondrel-render" \
  "$root/usr/lib/vst3/Sondrel.vst3/Contents/x86_64-linux/Sondrel.so" \
  "$root/usr/lib/lv2/Sondrel.lv2/Sondrel.so"; do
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

# The unpacked LV2 bundle describes both classes from where it lies, and the
# example PipeWire configuration names one of them.
if command -v lv2ls >/dev/null; then
  LV2_PATH=$root/usr/lib/lv2 lv2ls -n >"$scratch/lv2ls" 2>&1
  LV2_PATH=$root/usr/lib/lv2 lv2ls >>"$scratch/lv2ls" 2>&1
  for name in Sondrel "Sondrel (Retained)"; do
    grep -qxF "$name" "$scratch/lv2ls" || { echo "lv2ls does not list $name:"; cat "$scratch/lv2ls"; exit 1; }
  done
  uri=$(grep -o 'urn:zarnek:[0-9A-F]*' "$root/usr/share/doc/sondrel/examples/sondrel-headphones.conf")
  grep -qxF "$uri" "$scratch/lv2ls" || { echo "the PipeWire example names $uri, not in the bundle"; exit 1; }
fi

# The development package: the framework's headers, libraries, CMake package
# and tool, stripped, and enough to build an outside plug-in.
dev=$(ls "$scratch"/out/libzarnek-dev_*.deb)
dpkg-deb -c "$dev" | awk '{print $6}' | sort >"$scratch/dev-files"
for f in ./usr/include/zarnek/zarnek/plugin.h ./usr/include/zarnek/zarnek/module.h \
  ./usr/include/zarnek/framework/plugin/base_processor.h ./usr/include/zarnek/vst3/types.h \
  ./usr/lib/libzarnek_base.a ./usr/lib/libzarnek_vst3.a ./usr/lib/libzarnek_dsp.a \
  ./usr/lib/libzarnek_framework.a ./usr/lib/libzarnek_bridge.a \
  ./usr/lib/cmake/zarnek/zarnekConfig.cmake ./usr/lib/cmake/zarnek/zarnekConfigVersion.cmake \
  ./usr/lib/cmake/zarnek/zarnekTargets.cmake ./usr/lib/cmake/zarnek/ZarnekVst3Plugin.cmake \
  ./usr/lib/cmake/zarnek/ZarnekPluginArguments.cmake \
  ./usr/lib/cmake/zarnek/exports.map ./usr/libexec/zarnek/zarnek-moduleinfo \
  ./usr/share/doc/libzarnek-dev/copyright ./usr/share/doc/libzarnek-dev/changelog.gz; do
  grep -qxF "$f" "$scratch/dev-files" || { echo "missing from the dev package: $f"; exit 1; }
done
grep -qE '^\./usr/lib/zarnek/.*/entry\.cpp\.o$' "$scratch/dev-files" ||
  { echo "missing from the dev package: the entry objects"; exit 1; }
if grep -E '^\./usr/(bin|lib/vst3)/' "$scratch/dev-files"; then
  echo "runtime files in the dev package"; exit 1
fi
dev_root=$scratch/dev-root
dpkg -x "$dev" "$dev_root"
for binary in "$dev_root/usr/libexec/zarnek/zarnek-moduleinfo" "$dev_root"/usr/lib/libzarnek_*.a; do
  if readelf --debug-dump=info "$binary" 2>/dev/null | grep -q 'DW_TAG_compile_unit'; then
    echo "debugging information left in: $binary"; exit 1
  fi
done
cmake -S "$outside" -B "$scratch/outside" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$dev_root/usr" >"$scratch/outside.log" 2>&1 &&
  cmake --build "$scratch/outside" >>"$scratch/outside.log" 2>&1 ||
  { cat "$scratch/outside.log"; exit 1; }
[[ -s "$scratch/outside/OutsideGain.vst3/Contents/x86_64-linux/OutsideGain.so" ]]
grep -qF '"Name": "Outside Gain"' "$scratch/outside/OutsideGain.vst3/Contents/Resources/moduleinfo.json"

if command -v lintian >/dev/null; then
  # Errors and warnings fail; informational tags do not.
  if lintian "$deb" "$dev" 2>/dev/null | grep -E '^(E|W): '; then exit 1; fi
fi
echo "packages ok: $(basename "$deb") $(basename "$dev")"
