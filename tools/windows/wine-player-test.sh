#!/usr/bin/env bash
# What a Windows player meets, under Wine and Xvfb: the zip, the game without its data, the installer and its uninstaller, a 150 % screen.
#
#   tools/windows/wine-player-test.sh ZIP SETUP-EXE
#
# - the players' zip holds one folder Quorenta-VERSION/ with the game and no test runner;
# - quorenta.exe alone in an empty folder shows the box saying the data is missing (answered here)
#   and ends with status 1;
# - the installer, silent (/S), puts the game under %LOCALAPPDATA%\Programs\Quorenta with a
#   Start-menu shortcut クォレンタ and an Apps & features entry; the shortcut starts the game
#   (window captioned クォレンタ, or Quorenta where Wine is not Japanese; status 0 when Escape ends it on the title); with the prefix at
#   144 dpi the window's inside is 960 x 960; the silent uninstaller leaves nothing behind.
#
# Needs Xvfb, xdotool, unzip and WINEPREFIX set to a prefix of its own (the test switches the
# prefix's windows to the X side's frames, and its dots per inch back and forth).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
source tools/lib.sh
zip=$(realpath "${1:?usage: $0 ZIP SETUP-EXE}")
setup=$(realpath "${2:?usage: $0 ZIP SETUP-EXE}")
wine=${WINE:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-/usr/lib/wine/wineserver}
: "${WINEPREFIX:?set WINEPREFIX to a Wine prefix for this test alone}"
export WINEDEBUG=${WINEDEBUG:--all} SDL_AUDIODRIVER=dummy
caption="クォレンタ"

work=$(mktemp -d)
on_exit rm -rf "$work"
fail() {
    echo "wine-player-test: $*" >&2
    [ ! -s "$work/game.log" ] || { echo "--- the program's output:" >&2; tail -n 20 "$work/game.log" >&2; }
    exit 1
}
say() { echo "wine-player-test: $*"; }

# --- The zip ---------------------------------------------------------------------------------
unzip -Z1 "$zip" >"$work/entries"
top=$(head -n 1 "$work/entries" | cut -d/ -f1)
[[ "$top" =~ ^Quorenta-[0-9.]+$ ]] || fail "the zip's first entry is not in a folder Quorenta-VERSION: $top"
grep -v "^$top/" "$work/entries" && fail "entries outside $top/"
! grep -qi "replay" "$work/entries" || fail "the test runner is in the players' zip"
for f in quorenta.exe README.txt LICENSE.txt CREDITS.md res/quorenta-data.txt; do
    grep -qx "$top/$f" "$work/entries" || fail "the zip has no $top/$f"
done
say "zip: $(wc -l <"$work/entries") files, all in $top/, no runner"

# --- Wine on a private display -----------------------------------------------------------------
game_pid=
stop_game() {
    if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null || true; fi
    "$wineserver" -k 2>/dev/null || true  # the prefix's own processes, before their display goes
    [ -z "$game_pid" ] || wait "$game_pid" 2>/dev/null || true
}
on_exit stop_game
"$wineserver" -k 2>/dev/null || true
xvfb_start -screen 0 1600x1200x24
# Frames from the X side (none here): a window's X size is then its inside.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d Y /f >/dev/null 2>&1
set_dpi() {
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    "$wineserver" -w
}
set_dpi 96

# start DIR COMMAND...: runs a Windows program from DIR in the background, its output in game.log.
start() {
    local dir=$1
    shift
    (cd "$dir" && exec "$@") >"$work/game.log" 2>&1 &
    game_pid=$!
}
# The window captioned クォレンタ, once it shows.
window() {
    local w
    # The game's own window speaks Wine's language; the missing-data box is always クォレンタ.
    w=$(timeout 60 xdotool search --sync --onlyvisible --name "^($caption|Quorenta)\$" | head -n 1) || true
    [ -n "$w" ] || fail "no window captioned $caption or Quorenta"
    echo "$w"
}
# ends STATUS: waits up to 20 s for the program to end with STATUS.
ends() {
    local status=0 _
    for _ in $(seq 200); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$game_pid" ] || fail "no program to wait for"
    kill -0 "$game_pid" 2>/dev/null && fail "the program did not end"
    wait "$game_pid" || status=$?
    game_pid=
    ((status == $1)) || fail "the program ended with status $status, not $1"
}
# key WINDOW KEY: the key pressed in the window, given the focus first (there is no window manager).
key() {
    xdotool mousemove --window "$1" 20 20
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.3
    xdotool key "$2"
}

# --- The game alone, as Explorer gives it from inside a zip ----------------------------------------
alone="$work/ひとつだけ folder"
mkdir -p "$alone"
unzip -q -j "$zip" "$top/quorenta.exe" -d "$alone"
start "$alone" "$wine" "$alone/quorenta.exe"
box=$(window)
sleep 1
key "$box" Return
ends 1
say "the game without its data: a box, answered, and status 1"

# --- The installer ----------------------------------------------------------------------------
local_app=$("$wine" cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
local_app=$("$wine" winepath -u "$local_app" 2>/dev/null)
start_menu=$("$wine" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
start_menu=$("$wine" winepath -u "$start_menu" 2>/dev/null)/Microsoft/Windows/"Start Menu"/Programs
installed=$local_app/Programs/Quorenta
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorenta'
[ ! -e "$installed" ] || fail "$installed is there before the install"

"$wine" "$setup" /S >"$work/game.log" 2>&1 || fail "the silent install failed"
"$wineserver" -w
[ -f "$installed/quorenta.exe" ] && [ -f "$installed/res/quorenta-data.txt" ] && [ -f "$installed/uninstall.exe" ] ||
    fail "the install put no game under $installed"
# Every file of the zip, and the uninstaller.
want=$(sed -n "s|^$top/||p" "$work/entries" | grep -v '/$' | LC_ALL=C sort)
have=$(cd "$installed" && find . -type f | sed 's|^\./||' | grep -vx uninstall.exe | LC_ALL=C sort)
[ "$want" = "$have" ] || fail "the installed files differ from the zip's: $(diff <(echo "$want") <(echo "$have") | head -n 5)"
lnk="$start_menu/$caption.lnk"
[ -f "$lnk" ] || fail "no Start-menu shortcut $lnk"
"$wine" reg query "$uninstall_key" >"$work/entry.txt" 2>/dev/null || fail "no Apps & features entry"
for value in DisplayName DisplayIcon DisplayVersion Publisher UninstallString; do
    grep -q "$value" "$work/entry.txt" || fail "the Apps & features entry has no $value"
done
say "installed: $(echo "$have" | wc -l) files, the shortcut, the Apps & features entry"

# The shortcut starts the game; Escape on the title ends it with status 0.
start "$work" "$wine" start /wait /unix "$lnk"
game=$(window)
sleep 2
eval "$(xdotool getwindowgeometry --shell "$game")"
((WIDTH == 640 && HEIGHT == 640)) || fail "at 96 dpi the window's inside is ${WIDTH}x$HEIGHT, not 640x640"
key "$game" Escape
ends 0
say "the shortcut started the game (640 x 640 at 96 dpi), Escape ended it with status 0"

# A screen at 150 %: the window's inside grows to 960 x 960.
set_dpi 144
start "$work" "$wine" "$installed/quorenta.exe"
game=$(window)
sleep 2
eval "$(xdotool getwindowgeometry --shell "$game")"
key "$game" Escape
ends 0
set_dpi 96
((WIDTH == 960 && HEIGHT == 960)) || fail "at 144 dpi the window's inside is ${WIDTH}x$HEIGHT, not 960x960"
say "at 144 dpi the window's inside is 960 x 960"

# The silent uninstaller (it runs from a copy of itself, and ends before the copy does).
"$wine" "$installed/uninstall.exe" /S /REMOVEDATA >"$work/game.log" 2>&1 || fail "the silent uninstall failed"
"$wineserver" -w
[ ! -e "$installed" ] || fail "the uninstaller left $(find "$installed" | head -n 5)"
[ ! -e "$lnk" ] || fail "the uninstaller left the shortcut"
[ ! -e "$local_app/Quorenta" ] || fail "the uninstaller left the kept data"
! "$wine" reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left the Apps & features entry"
say "the silent uninstaller left nothing behind"
