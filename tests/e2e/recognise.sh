#!/usr/bin/env bash
# Train a network with tolvar, draw three of its training digits in
# quenby's window cell for cell, Save and Start each, and read back what
# the window shows and what the logs hold.  Arguments: the quenby and
# tolvar binaries and the built-in drawings' sample log.  With SCALE=n in the
# environment, the window is drawn at --scale n with the outputs panel.
quenby=$(realpath "$1")
tolvar=$(realpath "$2")
builtin=$(realpath "$3")
. "$(dirname "$0")/x.sh"

startx
cd "$work"
printf '300\n0.5\n0\nw.bin\nw.bin\n' | "$tolvar" >/dev/null || fail "tolvar failed"

options=()
[ "$S" -eq 1 ] || options=(--scale "$S" --outputs)
"$quenby" "${options[@]}" w.bin >out.txt 2>err.txt &
pid=$!
findwindow "$pid"
if [ "$S" -ne 1 ]; then
    size=$(xwininfo -id "$win" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
    [ "$size" = "$(( (156 + 160) * S ))x$(( 176 * S ))" ] || fail "window of $size at scale $S"
fi

# The 64 cells of built-in pattern p as . and #, from its sample line.
bitmap() {
    sed -n "$(($1 + 1))p" "$builtin" | cut -d/ -f1 | tr -d ',' | tr 01 .#
}

# Whether the label "Char c" is drawn in blue on a new screenshot.
bluelabel() {
    local blue
    shoot
    blue=$(convert "$work/shot.png" -crop $((90 * S))x$((30 * S))+$((5 * S))+$(( $(clientheight) - 125 * S )) txt:- |
           grep -ci '#0000FF' || true)
    [ "$blue" -gt $((20 * S)) ]
}

n=0
for p in 0 13 27; do
    digit=$((p % 10))
    cells=$(bitmap "$p")
    [ ${#cells} -eq 64 ] || fail "pattern $p not found in $builtin"
    button Clear
    args=()
    for k in $(seq 0 63); do
        if [ "${cells:$k:1}" = "#" ]; then
            args+=(mousemove --window "$win" $(at $((10 * (k % 8) + 5)) $((75 - 10 * (k / 8)))) click 1 sleep 0.02)
        fi
    done
    xdotool "${args[@]}" sleep 0.5
    button Save
    button Start
    # the record is written before the label is drawn; the picture may lag
    waitfor 20 '[ "$(stat -c %s outputs.dat)" -ge $(( (n + 1) * 907 )) ]' ||
        fail "no result record after Start on pattern $p"
    waitfor 10 bluelabel || fail "no blue label after Start on pattern $p"
    [ "$p" = 13 ] && cp "$work/shot.png" "${SHOT:-/dev/null}" 2>/dev/null || true

    values=
    for k in $(seq 0 63); do
        [ "${cells:$k:1}" = "#" ] && values+="1," || values+="0,"
    done
    printf '%s/* Char %s */\r\n' "$values" "$n" >>want-samples
    printf '%s - %s - \n' "$(echo "$values" | sed 's/,/, /g')" "$digit" >>want-results
    n=$((n + 1))
done
button Clear

closewindow
wait "$pid" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "quenby ended with status $status: $(cat err.txt)"

cmp -s want-samples inputs.dat || fail "inputs.dat holds: $(cat -A inputs.dat)"
[ "$(stat -c %s outputs.dat)" -eq $((3 * 907)) ] || fail "outputs.dat is $(stat -c %s outputs.dat) bytes"
# each record: 64 unrounded outputs, the input line with the digit, an empty line
tr -d '\r' <outputs.dat | grep ' - ' >got-results
cmp -s want-results got-results || fail "recognised: $(cat got-results)"
[ "$(tr -d '\r' <outputs.dat | grep -cE '^[01]\.[0-9]{6} $')" -eq 192 ] || fail "output lines malformed"
[ "$(grep -c $'\r$' outputs.dat)" -eq $((3 * 66)) ] || fail "outputs.dat line ends are not CR LF"

echo "recognition test passed"
