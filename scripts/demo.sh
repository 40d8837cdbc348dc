#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and the render tool, and renders
# the built-in demo through the crossfeed: build/demo/sondrel-demo.wav (with the
# untouched signal beside it for comparison) and the measured response plot.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

cmake --preset default
cmake --build --preset default -j"$(nproc)" --target Sondrel Sondrel_lv2 sondrel-render

tool=build/tools/sondrel-render/sondrel-render
mkdir -p build/demo
"$tool" --set Effect=0 --demo build/demo/sondrel-demo-dry.wav
"$tool" --response build/demo/sondrel-response.svg --demo build/demo/sondrel-demo.wav
# The measured response of each model, at full effect.
for model in 0 1 2; do
  "$tool" --set Effect=100 --set Model=$model --response "build/demo/sondrel-model-$model.svg"
done
echo "demo: build/demo/sondrel-demo.wav (crossfed), build/demo/sondrel-demo-dry.wav (as generated)"
echo "response plots: build/demo/sondrel-response.svg, build/demo/sondrel-model-{0,1,2}.svg"
