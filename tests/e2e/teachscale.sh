#!/usr/bin/env bash
# Teach mode's window as the menu starts it, on two screens: it takes the
# largest whole scale at which it fits two thirds of the screen (the work
# area, openbox having no panel), never less than the display's 96 dots an
# inch ask for, and its grid is 320 and 480 pixels a side.  Arguments: the quenby binary, the directory of test
# weight files.
quenby=$(realpath "$1")
data=$(realpath "$2")
for case in 1280x800:2 1920x1200:3; do
    (
        XSCREEN=${case%:*}
        . "$(dirname "$0")/x.sh"
        startx
        mkdir -p "$work/home/.local/share/digitnet"
        cd "$work/home/.local/share/digitnet"
        HOME=$work/home XDG_DATA_HOME= "$quenby" --teach --outputs --scale auto >/dev/null 2>"$work/err.txt" &
        pid=$!
        findwindow "$pid"
        width=$(xwininfo -id "$win" | awk '/Width:/ {print $2}')
        S=${case#*:}
        [ "$width" -eq $((406 * S)) ] ||
            fail "on $XSCREEN the window is $width wide, not 406 x $S"
        # the pen's canvas in the grid's place, 160 x 160 a scale from
        # (10, 30): its frame's corners are red, inside it white, once the
        # window is painted
        waitfor 20 'shoot; [ "$(pixel 170 190)" = FF0000 ]' ||
            fail "the canvas's far corner is not where it should be on $XSCREEN"
        for xy in "10 30" "170 30" "10 190" "170 190"; do
            expectpixel $xy FF0000 "the canvas's frame on $XSCREEN"
        done
        expectpixel 20 40 FFFFFF "the canvas on $XSCREEN"
        expectpixel 90 110 FFFFFF "the canvas's middle on $XSCREEN"
        S=1
        # --scale, given, still decides
        kill "$pid"
        wait "$pid" || true
        HOME=$work/home XDG_DATA_HOME= "$quenby" --teach --scale 1 >/dev/null 2>"$work/err.txt" &
        pid=$!
        findwindow "$pid"
        width=$(xwininfo -id "$win" | awk '/Width:/ {print $2}')
        [ "$width" -eq 406 ] || fail "--scale 1 on $XSCREEN gives a window $width wide"
        kill "$pid"
        wait "$pid" || true
    ) || exit 1
done
echo "teach scale test passed"
