#!/bin/sh
# An --offline start of the real game makes no network request, so its log
# holds no error line (a failed country lookup would log one).
# Usage: offline_start_test.sh BUILD_DIR
set -eu
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/app/zintaro" --headless --offline --frames 240 --seed 3 \
    --data-dir "$work/data" --log-file "$work/zintaro.log" > "$work/console.txt" 2>&1
grep -q "First frame" "$work/zintaro.log" || { echo "the game did not run:"; cat "$work/console.txt"; exit 1; }
if grep "\[error\]" "$work/zintaro.log"; then
    echo "an --offline start logged the error lines above"
    exit 1
fi
grep -q "offline, no country lookup" "$work/zintaro.log" || { echo "the country lookup did not say it was skipped"; exit 1; }
echo "offline start: no error line"
