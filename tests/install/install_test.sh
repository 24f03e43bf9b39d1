#!/bin/sh
# Installs the build into a temporary prefix and checks it as a distribution
# would: the files in their places, the icons named after the application id,
# the desktop entry and the AppStream file valid, the licence installed and
# named, and the window's class the one the desktop entry expects. Then it runs
# the installed game headless from another directory: it must find its data
# in the prefix without --assets.
set -eu
build=$1
prefix=$(mktemp -d)
work=$(mktemp -d)
game_pid=
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; rm -rf "$prefix" "$work"' EXIT

fail() { echo "$*" >&2; exit 1; }

id=com.korvane.Zintaro
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml

cmake --install "$build" --prefix "$prefix" > "$work/install.log"
test -x "$prefix/bin/zintaro"
test -f "$prefix/share/zintaro/data/worlds/WorldList.json"
for size in 16 22 24 32 48 64 128 256 512; do
  test -s "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png" || fail "no ${size}x${size} icon named $id.png"
done
svg=$prefix/share/icons/hicolor/scalable/apps/$id.svg
test -s "$svg" || fail "no scalable icon $id.svg"
head -c 200 "$svg" | grep -q '<svg xmlns="http://www.w3.org/2000/svg"' || fail "$svg is not an SVG drawing"
grep -q "^Icon=$id\$" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -q "<icon type=\"stock\">$id</icon>" "$metainfo" || fail "the AppStream file does not name the icon $id"

# The licence: installed, and the one the metadata names.
grep -q '^MIT License$' "$prefix/share/licenses/zintaro/LICENSE" || fail "the licence is not installed"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the AppStream file names another licence"

# Name, comment and keywords in every language of the game, in both files.
for lang in de es fr it ja pt zh_CN; do
  for key in Name GenericName Comment Keywords; do
    grep -q "^$key\[$lang\]=." "$desktop" || fail "the desktop entry has no $key[$lang]"
  done
  for tag in name summary; do
    grep -q "<$tag xml:lang=\"$lang\">" "$metainfo" || fail "the AppStream file has no $tag in $lang"
  done
done
grep -q '<keyword>' "$metainfo" || fail "the AppStream file has no keywords"
grep -q '<control>gamepad</control>' "$metainfo" || fail "the AppStream file leaves out the game controller"

desktop-file-validate "$desktop"
# Without the network the validator checks the links by their form only; so
# does this: each is an https address of a host (the placeholders are under
# the reserved example.org).
appstreamcli validate --no-net --explain "$metainfo"
for type in homepage bugtracker vcs-browser; do
  grep -Eq "<url type=\"$type\">https://[a-z0-9.-]+\.[a-z]+/[^<\" ]*</url>" "$metainfo" || fail "no well-formed $type URL"
done

cd "$work"
ALSOFT_DRIVERS=null "$prefix/bin/zintaro" --headless --offline --frames 120 \
  --data-dir "$work/player" --log-file "$work/game.log" > /dev/null 2>&1
grep -F "assets $prefix/share/zintaro/data)" "$work/game.log" > /dev/null || {
  echo "the installed game did not use its installed data:" >&2
  grep -F "Zintaro" "$work/game.log" >&2
  exit 1
}
test -f "$work/player/prefs.sqlite"

# The window's class is the desktop entry's StartupWMClass, so that a dock
# matches the window to its launcher (needs a display and xprop).
class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
test -n "$class" || fail "the desktop entry has no StartupWMClass"
if [ -n "${DISPLAY:-}" ] && command -v xprop > /dev/null; then
  ALSOFT_DRIVERS=null "$prefix/bin/zintaro" --offline --fixed-step --frames 100000 \
    --data-dir "$work/player" --log-file "$work/window.log" > /dev/null 2>&1 &
  game_pid=$!
  seen=
  for _ in $(seq 1 120); do
    seen=$(xprop -name Zintaro WM_CLASS 2>/dev/null || true)
    [ -n "$seen" ] && break
    sleep 0.25
  done
  icon=$(xprop -name Zintaro _NET_WM_ICON 2>/dev/null | head -n 1 || true)
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  case "$seen" in
    *"\"$class\", \"$class\""*) ;;
    *) fail "the window's class is not $class: ${seen:-no window seen}" ;;
  esac
  case "$icon" in
    *"Icon (64 x 64)"*) ;;
    *) fail "the window sets no icon of its own: ${icon:-none}" ;;
  esac
else
  echo "no display: the window's class was not checked"
fi
echo "installed and ran from $prefix"
