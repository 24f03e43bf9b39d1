#!/usr/bin/env bash
# Records the regression cases of tests/replays/ again, each from its script
# (NAME.script.jsonl, from a fresh save or the one NAME.save.json imports):
# NAME.zrec, its start-up save NAME.zrec.store.sqlite and the event log
# NAME.events.jsonl that its replay must log. Run it after a change to the
# game's data or rules that is meant to change what they log.
#   scripts/record-replays.sh [BUILD_DIR]   (default build-test)
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build-test}/app/zintaro"
[ -x "$game" ] || { echo "no game at $game: build it first (scripts/test.sh)"; exit 1; }
for script in tests/replays/*.script.jsonl; do
    name=$(basename "$script" .script.jsonl)
    work=$(mktemp -d)
    if [ -f "tests/replays/$name.save.json" ]; then
        "$game" save import --data-dir "$work" "tests/replays/$name.save.json"
    fi
    "$game" --headless --offline --seed 1 --data-dir "$work" --script "$script" --log-file "$work/zintaro.log" \
        --record "tests/replays/$name.zrec" --events "tests/replays/$name.events.jsonl" > /dev/null
    rm -rf "$work"
    echo "$name: $(wc -l < "tests/replays/$name.events.jsonl") events"
done
