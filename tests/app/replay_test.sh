#!/bin/sh
# Recordings of the real game from outside: a run killed with SIGKILL replays
# up to its last whole frame, and every regression case in tests/replays/
# replays to the event log recorded beside it.
# Usage: replay_test.sh BUILD_DIR SOURCE_DIR
set -eu
build="$1"
source="$2"
game="$build/app/zintaro"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Matches on end, killed in the middle of one.
cat > "$work/long.jsonl" <<'SCRIPT'
{"repeat": [{"until": "panel", "with": {"name": "Menu"}, "throw": "wild"}, {"repeat": [{"until": "armed", "throw": "wild"}], "stop": "onGameFinished"}, {"until": "buttonShown", "with": {"handler": "OnButtonCancelGame"}, "press": "OnButtonCancelGame"}], "times": 1000}
SCRIPT
"$game" --headless --offline --seed 9 --data-dir "$work/player" --script "$work/long.jsonl" \
    --record "$work/killed.zrec" --events "$work/killed.events.jsonl" --log-file "$work/killed.log" > /dev/null 2>&1 &
pid=$!
# Killed once it has played a while (the first match is over).
for _ in $(seq 1 300); do
    grep -q onGameFinished "$work/killed.events.jsonl" 2>/dev/null && break
    sleep 0.05
done
sleep 0.5
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
if tail -n 1 "$work/killed.zrec" | grep -q '"end"'; then echo "the run ended before it was killed"; exit 1; fi
"$game" --headless --replay "$work/killed.zrec" --events "$work/replayed.events.jsonl" \
    --log-file "$work/replayed.log" > "$work/replayed.txt" 2>&1 || { echo "the cut recording did not replay:"; cat "$work/replayed.txt"; exit 1; }
n=$(wc -l < "$work/replayed.events.jsonl")
[ "$n" -gt 50 ] || { echo "the cut recording replayed only $n events"; exit 1; }
head -n "$n" "$work/killed.events.jsonl" | cmp -s - "$work/replayed.events.jsonl" ||
    { echo "the replay of the killed run differs from what it logged"; exit 1; }
echo "killed run: $n events replayed as logged"

# The regression cases.
cases=0
for recording in "$source"/tests/replays/*.zrec; do
    [ -e "$recording" ] || continue
    name=$(basename "$recording" .zrec)
    expected="${recording%.zrec}.events.jsonl"
    "$game" --headless --replay "$recording" --events "$work/$name.events.jsonl" \
        --log-file "$work/$name.log" > "$work/$name.txt" 2>&1 || {
        echo "$name: the replay failed (if the game's data or rules changed on purpose, record the cases again with scripts/record-replays.sh):"
        cat "$work/$name.txt"
        exit 1
    }
    if ! cmp -s "$expected" "$work/$name.events.jsonl"; then
        echo "$name: the replay logged other events than its recording (first difference below; record again with scripts/record-replays.sh if the change is meant):"
        diff "$expected" "$work/$name.events.jsonl" | head -n 10
        exit 1
    fi
    cases=$((cases + 1))
done
[ "$cases" -gt 0 ] || { echo "no regression case in tests/replays/"; exit 1; }
echo "$cases regression recordings replayed as recorded"
