#!/usr/bin/env bash
# quenby against what a hostile desk does to it: signals while its message
# box is up, a path longer than a screen, a display of 192 dots an inch,
# a scale too big for the screen, keys held down.  Arguments: the quenby
# binary, the directory of test weight files, the tolvar binary.
quenby=$(realpath "$1")
data=$(realpath "$2")
tolvar=$(realpath "$3")
XDPI=192
. "$(dirname "$0")/x.sh"

startx
cd "$work"
cp "$data/w-300-0.5-0.bin" w.bin

# Our message boxes, as the window manager lists them (xdotool cannot
# search a title of type UTF8_STRING).
boxes() {
    { wmctrl -l 2>/dev/null || true; } | awk '/ Digit recogniser$/ {print $1}'
}

# Waits for a message box of ours; sets $box.
findbox() {
    box=
    for _ in $(seq 100); do
        box=$(boxes | head -n1)
        [ -n "$box" ] && xwininfo -id "$box" 2>/dev/null | grep -q IsViewable && return 0
        sleep 0.1
    done
    fail "no message box: $(cat err.txt)"
}

# A signal ends the box and the program, status 1, whether the box came
# before the display was opened (no data directory) or after (a weight
# file that is a directory).
mkdir adir
for sig in TERM HUP INT; do
    for how in dir nodata; do
        if [ "$how" = dir ]; then
            "$quenby" adir >out.txt 2>err.txt &
        else
            XDG_DATA_HOME=/proc/none "$quenby" >out.txt 2>err.txt &
        fi
        pid=$!
        findbox
        kill -"$sig" "$pid"
        status=0
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; fail "SIG$sig left quenby ($how) waiting on its box"; }
        wait "$pid" || status=$?
        [ "$status" -eq 1 ] || fail "SIG$sig during the box ($how): status $status"
        waitfor 5 '[ -z "$(boxes)" ]' ||
            fail "SIG$sig left the box ($how) on the screen"
    done
done

# A box for a long name is no wider than the screen.
long=$(printf 'n%.0s' $(seq 400))
"$quenby" "$long.bin" >out.txt 2>err.txt &
pid=$!
findbox
width=$(xwininfo -id "$box" | awk '/Width:/ {print $2}')
[ "$width" -le 1024 ] || fail "a box $width pixels wide on a screen of 1024"
kill "$pid"; wait "$pid" || true

# --scale auto: the screen's 192 dots an inch ask for 2; the desktop's
# Xft.dpi, where it sets one, comes first.
for dpi in "" 96 288; do
    if [ -n "$dpi" ]; then
        xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"
    fi
    "$quenby" --scale auto w.bin >out.txt 2>err.txt &
    pid=$!
    findwindow "$pid"
    width=$(xwininfo -id "$win" | awk '/Width:/ {print $2}')
    want=$((156 * ${dpi:-192} / 96))   # the client, inside a border of 2
    [ "$width" -eq "$want" ] || fail "--scale auto at ${dpi:-192} dpi: $width pixels wide, not $want"
    closewindow; wait "$pid"
done
xprop -root -remove RESOURCE_MANAGER

# A scale too big for the screen gives way to the largest that fits, said
# in one line; the whole window is on the screen.
"$quenby" --scale 8 --outputs w.bin >out.txt 2>err.txt &
pid=$!
findwindow "$pid"
read -r x y w h < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] ||
    fail "--scale 8 --outputs: window at $x,$y, $w x $h, off a 1024 x 768 screen"
[ "$(wc -l <err.txt)" -eq 1 ] && grep -q '^quenby: --scale: 8 makes a window of ' err.txt ||
    fail "--scale 8 given way without one line: $(cat err.txt)"
closewindow; wait "$pid"

# A key already down when the window appears does nothing until let go;
# a held key is one press.
rm -f outputs.dat
xdotool keydown Escape
"$quenby" w.bin >out.txt 2>err.txt &
pid=$!
findwindow "$pid"
xdotool windowactivate --sync "$win" 2>/dev/null || true
sleep 1
kill -0 "$pid" 2>/dev/null || fail "an Escape held from before closed the new window"
xdotool keyup Escape
xdotool keydown Return sleep 1.5 keyup Return sleep 1
[ "$(stat -c %s outputs.dat)" -eq 907 ] ||
    fail "a held Enter gave $(( $(stat -c %s outputs.dat) / 907 )) Starts, not 1"
xdotool key Escape
wait "$pid" || fail "quenby ended with status $? after Escape"

# A message too long for teach mode's two rows comes in a box over the
# running window, which goes on working once it is closed: the box must
# not touch the window's connection to the display.
tree="$work/a tree whose name is long enough to take more than two rows"
mkdir -p "$tree/bin" "$tree/share/digitnet" "$work/home/.local/share/digitnet"
cp "$quenby" "$tree/bin/"
cp "$tolvar" "$tree/bin/"   # which finds the recipe missing
cp w.bin "$tree/share/digitnet/weights.bin"
cd "$work/home/.local/share/digitnet"
{ printf '0,%.0s' $(seq 64); printf '/* Char 1 */\r\n'; } >samples.dat
HOME=$work/home XDG_DATA_HOME= "$tree/bin/quenby" --teach >out.txt 2>err.txt &
pid=$!
findwindow "$pid"

# While the box is up the window stays painted, and a stroke under way
# when it came ends where it was: what the mouse does meanwhile is the
# box's, and a move after it, the button still held, inks nothing.
S=$(( $(xwininfo -id "$win" | awk '/Width:/ {print $2}') / 406 ))
xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool mousemove --window "$win" $(at 40 150) sleep 0.1 mousedown 1 sleep 0.1 \
    mousemove --window "$win" $(at 40 130) sleep 0.1 mousemove --window "$win" $(at 40 110) sleep 0.3
expectpixel 40 130 000000 "the stroke before the box"
xdotool key l
findbox
xdotool mousemove --window "$win" $(at 120 60) sleep 0.3
read -r wx wy < <(xwininfo -id "$win" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {print x, $4}')
xdotool windowmove --sync "$box" "$wx" "$wy" 2>/dev/null || xdotool windowmove "$box" "$wx" "$wy"
sleep 0.5
xdotool windowmove --sync "$box" "$((wx + 600 * S))" "$((wy + 400 * S))" 2>/dev/null ||
    xdotool windowmove "$box" "$((wx + 600 * S))" "$((wy + 400 * S))"
expectpixel 40 130 000000 "the window was not painted again under the box"
expectpixel 9 100 FF0000 "the canvas's frame was not painted again under the box"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
waitfor 10 '[ -z "$(boxes)" ]' || fail "the box did not close"
xdotool mousemove --window "$win" $(at 120 40) sleep 0.3 mouseup 1 sleep 0.3
xdotool mousemove --window "$win" $(at 140 60) sleep 0.5
shoot
[ "$(pixel 120 60)" = FFFFFF ] || fail "a move while the box was up was inked"
[ "$(pixel 120 40)" = FFFFFF ] || fail "the stroke went on after the box"
[ "$(pixel 40 130)" = 000000 ] || fail "the stroke before the box is gone"
xdotool key c
S=1

for round in 1 2; do
    xdotool windowactivate --sync "$win" 2>/dev/null || true
    xdotool key l
    findbox
    kill -0 "$pid" 2>/dev/null || fail "quenby ended with its box up (round $round): $(cat err.txt)"
    xdotool windowactivate --sync "$box" 2>/dev/null || true
    xdotool key Return
    waitfor 10 '[ -z "$(boxes)" ]' || fail "the box did not close (round $round)"
    kill -0 "$pid" 2>/dev/null || fail "quenby ended once its box was closed (round $round): $(cat err.txt)"
done
xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key Escape
status=0
wait "$pid" || status=$?
[ "$status" -eq 1 ] || fail "quenby ended with status $status, not 1 for what it said: $(cat err.txt)"
grep -q 'teach-recipe: cannot be read: No such file or directory$' err.txt ||
    fail "the recipe's reason is not on stderr: $(cat err.txt)"

# A signal to end, while that box is up, ends the window at once, box and
# all, as at any other time.
for sig in TERM HUP; do
    HOME=$work/home XDG_DATA_HOME= "$tree/bin/quenby" --teach >out.txt 2>err.txt &
    pid=$!
    findwindow "$pid"
    xdotool windowactivate --sync "$win" 2>/dev/null || true
    xdotool key l
    findbox
    kill -"$sig" "$pid"
    waitfor 10 '! kill -0 "$pid" 2>/dev/null' || { kill -9 "$pid"; fail "SIG$sig waited on the box over the window"; }
    wait "$pid" || true
    waitfor 5 '[ -z "$(boxes)" ]' || fail "SIG$sig left the box over the window on the screen"
done
