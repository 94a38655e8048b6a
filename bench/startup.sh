#!/usr/bin/env bash
# Start-up time of `orvanel --screenshot` on the demo dictionary beside a bare Qt window: median of five.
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
        samples+=($(( (end - start) / 1000000 )))
    done
    printf '%s\n' "${samples[@]}" | sort -n | sed -n 3p
}
shot="$(mktemp --suffix=.png)"
echo "orvanel --screenshot: $(median "$build/src/app/orvanel" --data "$build/sample" --screenshot "$shot") ms"
echo "bare Qt window:       $(median "$build/bench/bare_window") ms"
rm -f "$shot"
