#!/bin/sh
# The bytes a first visit downloads of the browser program in BUILD_DIR (a
# build of the solve3 target for wasm): its solve3.wasm after the site's
# second wasm-opt pass, raw and with Brotli, and the loader with Brotli.
# With --functions N, the N largest functions too, by the names of the
# symbol map that a link with --emit-symbol-map leaves beside the loader.
#   wasm-sizes.sh BUILD_DIR [--functions N]
set -eu
app=$1/app
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# As web/CMakeLists.txt's optimize_linked_wasm runs it.
wasm-opt -Oz --converge --enable-mutable-globals --enable-sign-ext "$app/solve3.wasm" -o "$work/site.wasm"
echo "solve3.wasm $(wc -c <"$work/site.wasm") raw, $(brotli -q 11 -c "$work/site.wasm" | wc -c) Brotli;" \
  "solve3.js $(brotli -q 11 -c "$app/solve3.js" | wc -c) Brotli"
if [ "${2:-}" = --functions ]; then
  python3 "$(dirname "$0")/wasm-functions.py" "$app/solve3.wasm" "$app/solve3.js.symbols" "${3:-40}"
fi
