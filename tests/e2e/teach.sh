#!/usr/bin/env bash
# Teaching the recogniser a hand in its real window, as a user started
# from the menu does: a drawing the shipped network gets wrong is drawn
# and saved with its digit key three times, L learns, and the new network
# recognises it.  The programs run from an installed tree of the test's
# own, whose recipe is a quick one.  Arguments: the quenby and tolvar
# binaries, the directory of test weight files, the built-ins' sample log.  With SHOTS set, the
# window's pictures go to that directory.
quenby=$(realpath "$1")
tolvar=$(realpath "$2")
data=$(realpath "$3")
builtin=$(realpath "$4")
XSCREEN=1280x800
. "$(dirname "$0")/x.sh"

startx
tree=$work/tree
mkdir -p "$tree/bin" "$tree/share/digitnet" "$work/home"
cp "$quenby" "$tolvar" "$tree/bin/"
cp "$data/w-300-0.5-0.bin" "$tree/share/digitnet/weights.bin"
cp "$builtin" "$tree/share/digitnet/"
printf '200 0.5 0\n--samples builtin.dat\n' >"$tree/share/digitnet/teach-recipe"
mine=$work/home/.local/share/digitnet
mkdir -p "$mine"
cd "$mine"
printf 'cells\n' >drawing   # the cell grid: the pen has a test of its own

HOME=$work/home XDG_DATA_HOME= "$tree/bin/quenby" --teach >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
findwindow "$pid"
S=$(( $(xwininfo -id "$win" | awk '/Width:/ {print $2}') / 406 ))   # as big as the screen allows
[ "$S" -ge 2 ] || fail "teach mode's window is at scale $S on a 1280 x 800 screen"
xdotool windowactivate --sync "$win" 2>/dev/null || true

# The middle of a cell of teach mode's grid: column, row from the top.
cell() {
    echo $((20 + 20 * $1)) $((40 + 20 * (7 - $2)))
}
# An X: both diagonals of rows 1 to 6.
drawx() {
    drag $(cell 1 1) $(cell 2 2) $(cell 3 3) $(cell 4 4) $(cell 5 5) $(cell 6 6)
    drag $(cell 6 1) $(cell 5 2) $(cell 4 3) $(cell 3 4) $(cell 2 5) $(cell 1 6)
}
picture() {  # name
    [ -n "${SHOTS:-}" ] && import -window "$win" "$SHOTS/$1.png" || true
}

# The hidden neurons' squares beside the outputs, 8 x 8 of 7 pixels from
# (260, 113): a digest of what they show.
hidden() {
    shoot
    local xy
    xy=$(at 260 168)
    convert "$work/shot.png" -crop "$((56 * S))x$((56 * S))+${xy% *}+${xy#* }" -format '%#' info:
}
waitfor 20 'shoot; [ "$(pixel 170 190)" = FF0000 ]' || fail "the window was never painted"
blank=$(hidden)
drawx
waitfor 20 '[ "$(hidden)" != "$blank" ]' || fail "the hidden neurons did not follow the drawing"
start
[ "$(lastresult)" != 4 ] || fail "the shipped network already knows the X as 4"
for n in 1 2 3; do
    drawx
    [ "$n" -lt 3 ] || picture teach-draw
    xdotool key 4
    waitfor 20 '[ "$(stat -c %s samples.dat 2>/dev/null || echo 0)" -eq $((n * 142)) ]' ||
        fail "save $n did not reach samples.dat"
done
picture teach-saved
[ "$(grep -c '/\* Char 4 \*/' samples.dat)" -eq 3 ] || fail "samples.dat: $(cat -A samples.dat)"
[ "$(wc -c <samples.dat)" -eq $((3 * 142)) ] || fail "samples.dat is $(wc -c <samples.dat) bytes"

xdotool key l
for _ in $(seq 600); do
    [ -s weights.bin ] && break
    kill -0 "$pid" 2>/dev/null || fail "quenby ended while learning"
    sleep 0.1
done
[ -s weights.bin ] || fail "Learn wrote no weights.bin within a minute"
picture teach-learned

drawx
start
picture teach-recognised
[ "$(lastresult)" = 4 ] || fail "after Learn the X is $(lastresult), not 4"

# The page of drawings: the three X in the row of 4; the first clicked and
# removed, then taken back, the file exactly as before each time.
cp samples.dat saved.dat
xdotool key v
picture teach-drawings
click 27 107   # row d's pictures: 16 pixels a side from (16, 176 - 19 d)
xdotool key c
waitfor 20 '[ "$(stat -c %s samples.dat)" -eq $((2 * 142)) ]' || fail "the page removed nothing"
cmp -s samples.dat <(tail -c $((2 * 142)) saved.dat) || fail "the page removed another drawing"
xdotool key ctrl+z
waitfor 20 'cmp -s samples.dat saved.dat' || fail "Ctrl+Z did not bring the drawing back"
xdotool key v
rm saved.dat

# the same bytes as the recipe on the command line, run where the user's
# files are
share=$tree/share/digitnet
printf 'cli.bin\ncli.bin\n' |
    "$tolvar" --recipe "$share/teach-recipe" --samples samples.dat >/dev/null
cmp -s cli.bin weights.bin || fail "Learn's weights differ from the command line's"
rm -f cli.bin

# F1's box of keys closes with Escape as with Return, and the window goes on
helpbox() {
    { wmctrl -l 2>/dev/null || true; } | awk '/ Digit recogniser: keys$/ {print $1}'
}
for k in Escape Return; do
    xdotool key F1
    waitfor 20 'b=$(helpbox); [ -n "$b" ] && xwininfo -id "$b" 2>/dev/null | grep -q IsViewable' ||
        fail "F1 showed no box of keys"
    xdotool key "$k"
    waitfor 20 '[ -z "$(helpbox)" ]' || fail "$k did not close the box of keys"
    kill -0 "$pid" 2>/dev/null || fail "quenby ended with the box of keys ($k)"
    xdotool windowactivate --sync "$win" 2>/dev/null || true
done

xdotool key Escape
wait "$pid" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "quenby ended with status $status: $(cat "$work/err.txt")"
echo "teach test passed"
