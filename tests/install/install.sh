#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop expects there.
# Arguments: the cmake program and the build folder.
set -euo pipefail
cmake="$1"
build="$2"
base="$(mktemp -d)"
trap 'rm -rf "$base"' EXIT
# A space in the prefix, as in a home folder's name, must not split the menu entry's command.
prefix="$base/Orvanel prefix"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

id=io.github.orvanel.Orvanel
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
icon="$prefix/share/icons/hicolor/scalable/apps/$id.svg"
demo="$prefix/share/orvanel/demo"
for file in "$prefix/bin/orvanel" "$demo/diccionario.sqlite" "$desktop" "$icon" "$metainfo"; do
    [ -f "$file" ] || fail "not installed: ${file#"$prefix"/}"
done
[ -x "$prefix/bin/orvanel" ] || fail "bin/orvanel is not executable"
cmp -s "$demo/diccionario.sqlite" "$build/sample/diccionario.sqlite" || fail "the installed demo differs from the built one"

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $id.metainfo.xml"

# The entry starts the installed program by its full path, with the installed icon.
for line in "Exec=\"$prefix/bin/orvanel\"" "Icon=$id" "Categories=Education;Dictionary;" "Name=Orvanel"; do
    grep -qxF "$line" "$desktop" || fail "the desktop entry lacks the line $line"
done
for key in 'Comment=' 'Comment\[es\]='; do
    grep -q "^$key." "$desktop" || fail "the desktop entry has no ${key//\\/} text"
done
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not name the desktop entry"
grep -q '<svg' "$icon" || fail "the icon is not an SVG picture"

# The installed program runs on the installed demo, and not from the build folder.
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
version="$("$prefix/bin/orvanel" --version)" || fail "--version exits with $?"
[[ "$version" =~ ^orvanel\ [0-9]+(\.[0-9]+)*$ ]] || fail "--version prints \"$version\""
"$prefix/bin/orvanel" --data "$demo" --screenshot "$prefix/main.png" 2>/dev/null ||
    fail "the installed program does not start on the installed demo"
[ -s "$prefix/main.png" ] || fail "the installed program rendered nothing"

# Installing again keeps a demo that changed since, as features saved in it would change it.
printf 'saved' >>"$demo/diccionario.sqlite"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
[ "$(tail -c 5 "$demo/diccionario.sqlite")" = saved ] || fail "a new install replaced a changed demo"
rm "$demo/diccionario.sqlite"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
cmp -s "$demo/diccionario.sqlite" "$build/sample/diccionario.sqlite" || fail "a new install left no demo"
# Quotes, a dollar sign, a backtick, a backslash and a percent sign in the program's path: inside the
# quoted path " ` $ \ take a backslash, then every backslash is doubled as in any value of the file, and
# % is doubled.
desktopdir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../desktop" && pwd)"
"$cmake" -DORVANEL_PROGRAM='/opt/a "b" `c` $d \e 100%/bin/orvanel' -DORVANEL_DESKTOP_IN="$desktopdir/$id.desktop.in" \
    -DORVANEL_DESKTOP="$base/odd.desktop" -P "$desktopdir/DesktopEntry.cmake"
expected='Exec="/opt/a \\"b\\" \\`c\\` \\$d \\\\e 100%%/bin/orvanel"'
grep -qxF "$expected" "$base/odd.desktop" || fail "for an odd path the entry says $(grep '^Exec=' "$base/odd.desktop")"
desktop-file-validate "$base/odd.desktop" || fail "desktop-file-validate rejects the entry for an odd path"
echo "installed and checked: $prefix"
