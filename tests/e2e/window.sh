#!/usr/bin/env bash
# quenby in a real window: draw with the mouse, read the screen back,
# close it the way a user does.  Arguments: the quenby binary, the
# directory of test weight files.
quenby=$(realpath "$1")
data=$(realpath "$2")
. "$(dirname "$0")/x.sh"

startx
cd "$work"
cp "$data/w-300-0.5-0.bin" w.bin

"$quenby" w.bin >out.txt 2>err.txt &
pid=$!
findwindow "$pid"

# A drag along the top row, then down the left column.
drag 5 75  15 75  25 75  35 75
drag 5 65  5 55  5 45
# A click sets one cell; a double click clears another.
click 75 5
doubleclick 25 75
shoot
cp "$work/shot.png" "${SHOT:-/dev/null}" 2>/dev/null || true

for v in 0 40 80; do
    expectpixel "$v" 33 FF0000 "grid line x=$v"
    expectpixel 33 "$v" FF0000 "grid line y=$v"
done
expectpixel 5 75 000000 "cell 0 set by the drag"
expectpixel 35 75 000000 "cell 3 set by the drag"
expectpixel 5 45 000000 "cell 24 set by the drag"
expectpixel 75 5 000000 "cell 63 set by the click"
expectpixel 25 75 FFFFFF "cell 2 cleared by the double click"
expectpixel 21 75 000000 "outline of the cleared cell 2"
expectpixel 45 45 FFFFFF "cell 28 untouched"
expectpixel 41 45 000000 "outline of cell 28"

closewindow
wait "$pid" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "quenby ended with status $status: $(cat err.txt)"
[ -f inputs.dat ] && [ ! -s inputs.dat ] || fail "inputs.dat is not an empty file"
[ -f outputs.dat ] && [ ! -s outputs.dat ] || fail "outputs.dat is not an empty file"
[ ! -s err.txt ] || fail "quenby said: $(cat err.txt)"

# SIGTERM closes the window as the user would: a normal end; so does
# SIGHUP, which a closed terminal sends.
for sig in TERM HUP; do
    rm -f inputs.dat outputs.dat
    "$quenby" w.bin >out.txt 2>err.txt &
    pid=$!
    findwindow "$pid"
    click 45 45
    kill -"$sig" "$pid"
    wait "$pid" && status=0 || status=$?
    [ "$status" -eq 0 ] || fail "quenby ended with status $status on SIG$sig: $(cat err.txt)"
    [ -f inputs.dat ] && [ ! -s inputs.dat ] || fail "inputs.dat is not an empty file after SIG$sig"
    [ ! -s err.txt ] || fail "quenby said on SIG$sig: $(cat err.txt)"
done

# The window manager is asked for no maximise and no resizing.
rm -f inputs.dat outputs.dat
"$quenby" w.bin >out.txt 2>err.txt &
pid=$!
findwindow "$pid"
hints=$(xprop -id "$win" _MOTIF_WM_HINTS)
[ "$hints" = "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x2c, 0x3a, 0x0, 0x0" ] ||
    fail "window manager hints: $hints"
xprop -id "$win" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the window has no icon"

# Keys do what the buttons do; Escape closes the window.
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
click 5 75
xdotool key s
waitfor 10 '[ "$(stat -c %s inputs.dat 2>/dev/null)" = 142 ]' || fail "S saved no sample"
xdotool key Return
waitfor 10 '[ "$(stat -c %s outputs.dat 2>/dev/null)" = 907 ]' || fail "Enter started no recognition"
xdotool key c
expectpixel 5 75 FFFFFF "cell 0 cleared by C"
xdotool key Escape
wait "$pid" && status=0 || status=$?
[ "$status" -eq 0 ] && [ ! -s err.txt ] || fail "Escape: status $status: $(cat err.txt)"

# Little memory: no graphics driver is loaded for our few pixels, so the
# window works as ever.  (The sanitizers cannot start with so little.)
if [ "${SANITIZED:-0}" = 0 ]; then
    rm -f inputs.dat outputs.dat
    (ulimit -v 100000; exec "$quenby" w.bin >out.txt 2>err.txt) &
    pid=$!
    findwindow "$pid"
    click 75 75
    shoot
    expectpixel 75 75 000000 "cell 7 set with little memory"
    closewindow
    wait "$pid" && status=0 || status=$?
    [ "$status" -eq 0 ] && [ ! -s err.txt ] || fail "with little memory: status $status: $(cat err.txt)"
fi

# A weight file that cannot be opened leaves the logs as they were.
printf 'keep' >inputs.dat
printf 'these' >outputs.dat
# Its stderr being no terminal, as from a menu, the reason shows in a box
# too, until the user has read it.
"$quenby" missing.bin >out.txt 2>err.txt &
pid=$!
box=
for _ in $(seq 100); do
    box=$(wmctrl -l | grep ' Digit recogniser$' || true)
    [ -n "$box" ] && break
    kill -0 "$pid" 2>/dev/null || fail "no message box for a missing weight file"
    sleep 0.1
done
[ -n "$box" ] || fail "no message box for a missing weight file"
kill -0 "$pid" 2>/dev/null || fail "quenby did not wait for its message to be read"
wmctrl -c 'Digit recogniser' || fail "could not close the message box"
wait "$pid" && status=0 || status=$?
[ "$status" -ne 0 ] || fail "a missing weight file ended with status 0"
[ "$(cat err.txt)" = "quenby: missing.bin: cannot open: No such file or directory" ] ||
    fail "unexpected message: $(cat err.txt)"
[ "$(cat inputs.dat)$(cat outputs.dat)" = "keepthese" ] || fail "the logs were touched"

# Without a weight file, as from a menu: the default network, or the
# user's own, and the logs in the user's data directory.
for own in "" w-2-0.5-0.01.bin; do
    home=$work/home
    rm -rf "$home"
    mkdir -p "$home/.local/share/digitnet"
    [ -z "$own" ] || cp "$data/$own" "$home/.local/share/digitnet/weights.bin"
    (cd "$home/.local/share/digitnet" &&
     HOME=$home XDG_DATA_HOME= exec "$quenby" >"$work/out.txt" 2>"$work/err.txt") &
    pid=$!
    (cd "$home/.local/share/digitnet" && findwindow "$pid")
    win=$(xdotool search --name '^Voded Eru $' | head -n1)
    xdotool windowactivate --sync "$win" 2>/dev/null || true
    xdotool key Return sleep 0.5 key Escape
    wait "$pid" && status=0 || status=$?
    [ "$status" -eq 0 ] || fail "started without a weight file: status $status"
    # the same outputs as with that network named on the command line
    rm -f outputs.dat
    net=$data/$own; [ -n "$own" ] || net=$data/../../data/weights.bin   # the shipped one
    "$quenby" "$net" >out.txt 2>err.txt &
    pid=$!
    findwindow "$pid"
    xdotool windowactivate --sync "$win" 2>/dev/null || true
    xdotool key Return sleep 0.5 key Escape
    wait "$pid" || fail "quenby on $net failed"
    [ -s outputs.dat ] && cmp -s outputs.dat "$home/.local/share/digitnet/outputs.dat" ||
        fail "started without a weight file (own: ${own:-none}), another network was used"
done

# The display goes away under a running program: one line, status 1, and
# the records written so far are whole.
rm -f inputs.dat outputs.dat
"$quenby" w.bin >out.txt 2>err.txt &
pid=$!
findwindow "$pid"
click 5 75
button Save
kill "$xpid"
wait "$pid" && status=0 || status=$?
xpid=
[ "$status" -eq 1 ] || fail "a lost display ended with status $status"
[ "$(cat err.txt)" = "quenby: display: connection lost" ] || fail "on a lost display: $(cat err.txt)"
[ "$(stat -c %s inputs.dat)" -eq 142 ] || fail "the sample saved before the display went is not on disk"

echo "window test passed"
