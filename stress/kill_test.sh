#!/usr/bin/env bash
# Runs the kill driver on a copy of the demo dictionary and kills it with SIGKILL at a random moment, again
# and again (1,000 times unless told otherwise), checking the copy after every kill: the engine's integrity
# check says "ok", every glyph shows exactly one of the feature lists stored for it, and every feature set
# holds all of its features or none. Not part of CI: it takes some minutes.
#   stress/kill_test.sh [KILLS] [MAX_DELAY_MS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
kills="${1:-1000}"
max_delay_ms="${2:-400}"
driver="$build/stress/kill_driver"
demo="$build/sample/diccionario.sqlite"
[ -x "$driver" ] && [ -f "$demo" ] || { echo "build first: bash scripts/build.sh" >&2; exit 2; }

# On the disk, not in memory: the journal and the syncs are the real ones.
work="$(mktemp -d /var/tmp/orvanel-kill.XXXXXX)"
trap 'rm -rf "$work"' EXIT
cp "$demo" "$work/"
cp "$driver" "$work/kill_driver" # a rebuild while the test runs leaves this copy alone
driver="$work/kill_driver"
log="$work/stores.log"
"$driver" init "$work" "$log"

failures=0
ended_alone=0
: >"$work/figures"
for ((i = 1; i <= kills; i++)); do
    "$driver" run "$work" "$log" "$((RANDOM * 32768 + RANDOM))" 2>>"$work/driver.err" &
    pid=$!
    delay=$((RANDOM % max_delay_ms))
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    if kill -KILL "$pid" 2>/dev/null; then
        wait "$pid" 2>/dev/null || true
    else
        wait "$pid" 2>/dev/null || true
        ended_alone=$((ended_alone + 1)) # it stopped before the kill: an error, see driver.err
    fi
    if ! "$driver" check "$work" "$log" >>"$work/figures" 2>>"$work/check.err"; then
        failures=$((failures + 1))
        echo "kill $i: the check failed: $(tail -n 1 "$work/figures")" >&2
        cp -r "$work" "$work.failed-$i"
    fi
done

awk -v kills="$kills" -v ended="$ended_alone" -v failed="$failures" '
    { for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
      if (v["integrity"] != "ok") bad++
      g += v["interrupted_glyph_stores"]; c += v["committed_before_kill"]; s += v["interrupted_set_stores"]
      p += v["partial"]; last_without = v["sets_without_features"] }
    END {
      printf "kills: %d\n", kills
      printf "runs that ended before their kill: %d\n", ended
      printf "integrity checks not \"ok\": %d\n", bad
      printf "glyph feature stores interrupted: %d (committed before the kill: %d, rolled back: %d)\n", g, c, g - c
      printf "feature set stores interrupted: %d\n", s
      printf "feature sets left without features (killed between the name and the features): %d\n", last_without
      printf "partial states found: %d\n", p
      printf "failed checks: %d\n", failed
    }' "$work/figures"
[ -s "$work/check.err" ] && { echo "check notes:"; sort "$work/check.err" | uniq -c | head; }
stores=$(grep -c '^G' "$log" || true)
echo "glyph stores settled in the log: $stores; feature sets created: $(grep -c '^S' "$log" || true)"
[ "$failures" -eq 0 ] && [ "$ended_alone" -eq 0 ]
