#!/bin/sh
# Installs the build into a temporary prefix, checks the desktop files, then
# runs the installed game headless from another directory: it must find its
# data in the prefix without --assets.
set -eu
build=$1
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

cmake --install "$build" --prefix "$prefix" > "$work/install.log"
test -x "$prefix/bin/zintaro"
test -f "$prefix/share/zintaro/data/worlds/WorldList.json"
for size in 16 22 24 32 48 64 128 256 512; do
  test -s "$prefix/share/icons/hicolor/${size}x${size}/apps/zintaro.png"
done
desktop-file-validate "$prefix/share/applications/com.korvane.Zintaro.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/com.korvane.Zintaro.metainfo.xml"

cd "$work"
ALSOFT_DRIVERS=null "$prefix/bin/zintaro" --headless --offline --frames 120 \
  --data-dir "$work/player" --log-file "$work/game.log" > /dev/null 2>&1
grep -F "assets $prefix/share/zintaro/data)" "$work/game.log" > /dev/null || {
  echo "the installed game did not use its installed data:" >&2
  grep -F "Zintaro" "$work/game.log" >&2
  exit 1
}
test -f "$work/player/prefs.sqlite"
echo "installed and ran from $prefix"
