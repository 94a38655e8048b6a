#!/usr/bin/env bash
# Runs the kill driver on a copy of the demo dictionary and kills it with SIGKILL at a random moment, again
# and again (1,000 times unless told otherwise), checking the copy after every kill: the engine's integrity
# check says "ok", every glyph shows exactly one of the feature lists stored for it, and every feature set
# holds all of its features or none. With "two", two drivers store on the same file at once (even and odd
# glyphs, each with its own log), as two copies of the program on one folder, and both are killed.
# Not part of CI: it takes some minutes.
#   stress/kill_test.sh [KILLS] [MAX_DELAY_MS] [one|two]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
kills="${1:-1000}"
max_delay_ms="${2:-400}"
mode="${3:-one}"
driver="$build/stress/kill_driver"
demo="$build/sample/diccionario.sqlite"
[ -x "$driver" ] && [ -f "$demo" ] || { echo "build first: bash scripts/build.sh" >&2; exit 2; }
parts=(all)
[ "$mode" = two ] && parts=(even odd)

# On the disk, not in memory: the journal and the syncs are the real ones.
work="$(mktemp -d /var/tmp/orvanel-kill.XXXXXX)"
trap 'rm -rf "$work"' EXIT
cp "$demo" "$work/"
cp "$driver" "$work/kill_driver" # a rebuild while the test runs leaves this copy alone
driver="$work/kill_driver"
for part in "${parts[@]}"; do
    "$driver" init "$work" "$work/$part.log" "$part"
done

pause() { # a random moment of up to max_delay_ms
    local delay=$((RANDOM % max_delay_ms))
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
}

failures=0
ended_alone=0
: >"$work/figures"
for ((i = 1; i <= kills; i++)); do
    pids=()
    for part in "${parts[@]}"; do
        "$driver" run "$work" "$work/$part.log" "$part" "$((RANDOM * 32768 + RANDOM))" 2>>"$work/driver.err" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        pause
        kill -KILL "$pid" 2>/dev/null || ended_alone=$((ended_alone + 1)) # it stopped by itself: see driver.err
        wait "$pid" 2>/dev/null || true
    done
    for part in "${parts[@]}"; do
        if ! "$driver" check "$work" "$work/$part.log" "$part" >>"$work/figures" 2>>"$work/check.err"; then
            failures=$((failures + 1))
            echo "kill $i ($part): the check failed: $(tail -n 1 "$work/figures")" >&2
            cp -r "$work" "$work.failed-$i"
        fi
    done
done

awk -v kills="$kills" -v drivers="${#parts[@]}" -v ended="$ended_alone" -v failed="$failures" '
    { for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
      if (v["integrity"] != "ok") bad++
      g += v["interrupted_glyph_stores"]; c += v["committed_before_kill"]; s += v["interrupted_set_stores"]
      p += v["partial"]; without[FNR % drivers] = v["sets_without_features"] }
    END {
      for (k in without) w += without[k]
      printf "rounds: %d, drivers per round: %d, kills: %d\n", kills, drivers, kills * drivers
      printf "runs that ended before their kill: %d\n", ended
      printf "integrity checks not \"ok\": %d of %d\n", bad, NR
      printf "glyph feature stores interrupted: %d (committed before the kill: %d, rolled back: %d)\n", g, c, g - c
      printf "feature set stores interrupted: %d\n", s
      printf "feature sets left without features (killed between the name and the features): %d\n", w
      printf "partial states found: %d\n", p
      printf "failed checks: %d\n", failed
    }' "$work/figures"
if [ -s "$work/driver.err" ]; then echo "driver errors:"; sort "$work/driver.err" | uniq -c | head; fi
if [ -s "$work/check.err" ]; then echo "check notes:"; sort "$work/check.err" | uniq -c | head; fi
for part in "${parts[@]}"; do
    echo "$part: glyph stores settled in the log: $(grep -c '^G' "$work/$part.log" || true);" \
        "feature sets created: $(grep -c '^S' "$work/$part.log" || true)"
done
[ "$failures" -eq 0 ] && [ "$ended_alone" -eq 0 ]
