#!/usr/bin/env bash
# Teach mode's pen in its real window, as a newcomer finds it: digits of
# the pen-drawn test set are drawn stroke by stroke with the mouse at the
# screen's own resolution, and Start's record holds exactly the cells
# that penlog makes of the same strokes; the ink is on the canvas;
# Backspace takes back a stroke; G changes to the cell grid, remembered.
# Ctrl+C offers the number in every form X programs paste, and a clipboard
# manager keeps it once the window is closed.
# Arguments: the quenby binary, the penlog binary, the pen-drawn test set,
# and (for the clipboard manager) the clipkeeper binary.
# With SHOTS set, the window's pictures go to that directory (the first
# drawing it names right, and the number canvas).
quenby=$(realpath "$1")
penlog=$(realpath "$2")
pentest=$(realpath "$3")
clipkeeper=${4:+$(realpath "$4")}
XSCREEN=1280x800
. "$(dirname "$0")/x.sh"

startx
if [ -n "$clipkeeper" ]; then
    "$clipkeeper" >"$work/keeper.txt" 2>&1 &
    keeperpid=$!
    waitfor 10 'grep -q ready "$work/keeper.txt"' || fail "the clipboard manager did not start"
fi
mine=$work/home/.local/share/digitnet
mkdir -p "$mine"
cd "$mine"
HOME=$work/home XDG_DATA_HOME= "$quenby" --teach --outputs --scale auto >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
findwindow "$pid"
S=$(( $(xwininfo -id "$win" | awk '/Width:/ {print $2}') / 406 ))
[ "$S" -eq 2 ] || fail "teach mode's window is at scale $S, not 2, on a 1280 x 800 screen"
[ "$(xdotool getwindowname "$win")" = "Digit recogniser - teach mode" ] ||
    fail "teach mode's title is \"$(xdotool getwindowname "$win")\""
xdotool windowactivate --sync "$win" 2>/dev/null || true
waitfor 20 'shoot; [ "$(pixel 170 190)" = FF0000 ]' || fail "the window was never painted"
height=$(clientheight)

# A point of the test set's 320-pixel canvas is a device pixel of the
# window's at scale 2: the canvas's top left is (10, 190) in the window's
# own pixels, y up.
devxy() {  # x,y of the canvas
    echo "$(( 20 + ${1%,*} )) $(( height - 380 + ${1#*,} ))"
}
# Draws one line of the test set: each stroke pressed, moved through its
# points and let go.
drawline() {
    local args=() stroke p first
    IFS=';' read -ra strokes <<<"${1#? }"
    for stroke in "${strokes[@]}"; do
        first=1
        for p in $stroke; do
            args+=(mousemove --window "$win" $(devxy "$p"))
            if [ "$first" = 1 ]; then args+=(mousedown 1); first=; fi
        done
        args+=(mouseup 1 sleep 0.05)
    done
    xdotool "${args[@]}"
}

grep -v '^#' "$pentest" | awk 'NR % 37 == 5 && ++n <= 4' >"$work/some.txt"
"$penlog" --pen "$work/some.txt" | sed 's/,\/\*.*//; s/,//g' >"$work/want.txt"
n=0
while IFS= read -r line; do
    n=$((n + 1))
    drawline "$line"
    # the ink is where the first stroke began
    first=$(echo "${line#? }" | awk '{print $1}')
    xy=$(devxy "$first")
    waitfor 10 'shoot; [ "$(convert "$work/shot.png" -format "%[hex:u.p{${xy% *},${xy#* }}]" info:)" = 000000 ]' ||
        fail "no ink where stroke 1 of drawing $n began"
    start
    want=$(sed -n "${n}p" "$work/want.txt")
    [ "$(lastcells)" = "$want" ] || fail "drawing $n (${line%% *}): Start gave $(lastcells), penlog $want"
    # the picture: the first drawing the window names right
    if [ -n "${SHOTS:-}" ] && [ ! -e "$SHOTS/teach-pen.png" ] &&
       [ "$(lastresult)" = "${line%% *}" ]; then
        import -window "$win" "$SHOTS/teach-pen.png"
    fi
    xdotool key c
done <"$work/some.txt"
[ "$n" -eq 4 ] || fail "only $n drawings were tried"

# A number of three digits written side by side, each a third of its size:
# read as its digits, Start logs a record a digit in their order, Ctrl+C
# puts the number on the desktop's clipboard, and typing it saves it.
# Draws one line of the test set shrunk by div, its canvas's top left at
# device pixel x, y of the window.
drawsmall() {  # line, x, y, div
    local args=() stroke p first px py
    IFS=';' read -ra strokes <<<"${1#? }"
    for stroke in "${strokes[@]}"; do
        first=1
        for p in $stroke; do
            px=${p%,*} py=${p#*,}
            args+=(mousemove --window "$win" $(( $2 + ${px%.*} / $4 )) $(( $3 + ${py%.*} / $4 )))
            if [ "$first" = 1 ]; then args+=(mousedown 1); first=; fi
        done
        args+=(mouseup 1 sleep 0.05)
    done
    xdotool "${args[@]}"
}
# Writes 2 0 7 from x, y on, digit after digit step apart, each shrunk by
# div; Start logs a record a digit, in the number's order.
write207() {  # x, y, step, div, where
    local had read3
    drawsmall "${digits[1]}" "$1" "$2" "$4"
    drawsmall "${digits[0]}" $(( $1 + $3 )) "$2" "$4"
    drawsmall "${digits[2]}" $(( $1 + 2 * $3 )) "$2" "$4"
    had=$(grep -c ' - ' outputs.dat || true)
    xdotool key Return
    waitfor 30 '[ "$(grep -c " - " outputs.dat)" -eq $((had + 3)) ]' ||
        fail "Start on a number $5 logged $(( $(grep -c " - " outputs.dat) - had )) records, not one for each of its 3 digits"
    read3=$(tr -d '\r' <outputs.dat | grep ' - ' | tail -n 3 | sed 's/.* - \(.\) - $/\1/' | tr -d '\n')
    [ "$read3" = 207 ] || fail "the records of a number $5 say $read3, not 207"
}
mapfile -t digits < <(grep -v '^#' "$pentest" | sed -n '3p;1p;8p')   # a 0, a 2 and a 7, in file order
write207 20 $(( height - 280 )) 100 3 "on the canvas"
xdotool key ctrl+c
waitfor 10 '[ "$(xclip -o -selection clipboard 2>/dev/null)" = 207 ]' ||
    fail "Ctrl+C put \"$(xclip -o -selection clipboard 2>&1)\" on the clipboard, not 207"
for t in UTF8_STRING STRING TEXT text/plain; do
    [ "$(xclip -o -selection clipboard -t "$t" 2>/dev/null)" = 207 ] ||
        fail "the clipboard as $t is \"$(xclip -o -selection clipboard -t "$t" 2>&1)\", not 207"
done
# Typing its digits saves each to the collection in their order; an
# Escape midway gives the typing up and leaves the window open.
xdotool key 9 key Escape key 2 key 0 key 7
waitfor 10 '[ "$(grep -c "Char" samples.dat 2>/dev/null)" -eq 3 ]' ||
    fail "typing 2 0 7 saved $(grep -c Char samples.dat 2>/dev/null) drawings, not 3"
[ "$(tr -d '\r' <samples.dat | sed 's/.*Char \(.\) .*/\1/' | tr -d '\n')" = 207 ] ||
    fail "the number's drawings are labelled $(tr -d '\r' <samples.dat | sed 's/.*Char \(.\) .*/\1/' | tr -d '\n'), not 207"
kill -0 "$pid" 2>/dev/null || fail "Escape while typing a number closed the window"

# N: the number canvas, the window wider; a number written right of where
# the one-digit canvas ends is read, and N brings that canvas back once
# the canvas is cleared.
xdotool key n
waitfor 10 '[ "$(xwininfo -id "$win" | awk "/Width:/ {print \$2}")" -eq $(( 626 * S )) ]' ||
    fail "N made the window $(xwininfo -id "$win" | awk '/Width:/ {print $2}') wide, not $(( 626 * S ))"
height=$(clientheight)
write207 $(( S * 10 + 500 )) $(( height - S * 222 + 60 )) 140 2 "right of where the one-digit canvas ends"
[ -z "${SHOTS:-}" ] || import -window "$win" "$SHOTS/teach-number.png"
xdotool key c key n
waitfor 10 '[ "$(xwininfo -id "$win" | awk "/Width:/ {print \$2}")" -eq $(( 406 * S )) ]' ||
    fail "N did not bring the one-digit canvas back"
height=$(clientheight)

# N then N, with the window where the user has moved it: back as it was,
# size and place
geometry() {
    xwininfo -id "$win" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
was=$(geometry)
xdotool windowmove "$win" 40 60
waitfor 10 '[ "$(geometry)" != "$was" ]' || fail "the window could not be moved"
before=$(geometry)
xdotool key n
waitfor 10 '[ "$(geometry | cut -d" " -f3)" -eq $(( 626 * S )) ]' || fail "N did not widen the moved window"
xdotool key n
waitfor 10 '[ "$(geometry)" = "$before" ]' || fail "N then N left the window at $(geometry), not $before"

# A stroke begun on the canvas's frame, a pixel above its first row, inks
# from where it comes onto the canvas.
xdotool key c
drag 80 191 80 120 80 40
start
case $(lastcells) in *[1-9]*) ;; *) fail "a stroke begun on the frame drew nothing: $(lastcells)" ;; esac
xdotool key c

# Backspace takes back the latest stroke: two strokes, then one taken
# back, give the first stroke's cells alone.
two=$(grep -m1 '^4 .*;' "$pentest")
drawline "$two"
xdotool key BackSpace
start
printf '%s\n' "${two%%;*}" >"$work/one.txt"
want=$("$penlog" --pen "$work/one.txt" | sed 's/,\/\*.*//; s/,//g')
[ "$(lastcells)" = "$want" ] || fail "Backspace: Start gave $(lastcells), not the first stroke's $want"

# G: the cell grid, remembered for the next start
xdotool key c key g
waitfor 10 '[ "$(cat drawing 2>/dev/null)" = cells ]' || fail "G did not remember the cell grid"
expectpixel 90 110 FF0000 "the cell grid's lines after G"
closewindow
wait "$pid" || true
if [ -n "$clipkeeper" ]; then
    [ "$(xclip -o -selection clipboard 2>/dev/null)" = 207 ] ||
        fail "once the window closed, the clipboard held \"$(xclip -o -selection clipboard 2>&1)\", not 207"
    kill "$keeperpid"
fi
