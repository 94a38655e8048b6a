#!/usr/bin/env bash
# Start-up time of `orvanel --screenshot` on the demo dictionary beside a bare Qt window of the same size
# that writes the same kind of PNG (median of five runs each). The bare window is empty, so its PNG is
# smaller and quicker to encode; part of the difference is that.
set -euo pipefail
build="$(cd "$(dirname "${BASH_SOURCE[0]}")/../build" && pwd)"
export QT_QPA_PLATFORM=offscreen
median() {
    local samples=()
    for _ in 1 2 3 4 5; do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        samples+=($(((end - start) / 1000000)))
    done
    printf '%s\n' "${samples[@]}" | sort -n | sed -n 3p
}
# Width and height from a PNG file's header.
png_size() {
    local bytes
    read -r -a bytes <<<"$(od -An -tu1 -j16 -N8 "$1")"
    echo "$(((bytes[0] << 24) + (bytes[1] << 16) + (bytes[2] << 8) + bytes[3]))" \
        "$(((bytes[4] << 24) + (bytes[5] << 16) + (bytes[6] << 8) + bytes[7]))"
}
shot="$(mktemp --suffix=.png)"
bare="$(mktemp --suffix=.png)"
trap 'rm -f "$shot" "$bare"' EXIT

"$build/src/app/orvanel" --data "$build/sample" --screenshot "$shot" >/dev/null 2>&1
read -r width height <<<"$(png_size "$shot")"
"$build/bench/bare_window" "$width" "$height" "$bare" >/dev/null 2>&1
if [ "$(png_size "$bare")" != "$width $height" ]; then
    echo "the bare window's PNG is not ${width}x${height}" >&2
    exit 1
fi

program_ms=$(median "$build/src/app/orvanel" --data "$build/sample" --screenshot "$shot")
bare_ms=$(median "$build/bench/bare_window" "$width" "$height" "$bare")
echo "window and PNG: ${width}x${height}"
echo "orvanel --screenshot: $program_ms ms"
echo "bare Qt window:       $bare_ms ms"
