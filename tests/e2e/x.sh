# Helpers for driving quenby in a real window: an X server of our own
# (Xvfb) with a window manager, xdotool for the mouse, ImageMagick for
# screenshots.  Sourced by the end-to-end tests.

set -euo pipefail

work=$(mktemp -d /tmp/quenby-e2e.XXXXXX)
xpid= wmpid=

cleanup() {
    local status=$?
    # on a failure, show what the program itself said
    if [ "$status" -ne 0 ] && [ -s "$work/err.txt" ]; then
        echo "quenby said:" >&2
        cat "$work/err.txt" >&2
    fi
    [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# An X server on a free display, and openbox to decorate and close windows.
startx() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "${XSCREEN:-1024x768}x24" -dpi "${XDPI:-96}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xpid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    exec 3>&-
    [ -s "$work/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$work/display")"
    # Without mouse bindings: openbox's default ones hold every click for
    # focus-and-raise and replay it, and under load the replayed click lands
    # where xdotool has already moved the pointer.
    cat >"$work/rc.xml" <<'EOT'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <mouse></mouse>
</openbox_config>
EOT
    openbox --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
    wmpid=$!
    # managing, with a client list to ask for
    waitfor 30 'wmctrl -m >/dev/null 2>&1 && wmctrl -l >/dev/null 2>&1' ||
        fail "openbox did not start: $(cat "$work/openbox.log")"
}

# Evaluates the condition, anew each time, until it holds, every tenth of
# a second for at most the seconds given; its status is the last try's.
waitfor() {  # seconds 'condition'
    local tries=$(( $1 * 10 ))
    shift
    while ! eval "$1"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# Waits for the recogniser's window, shown by process $1; sets $win.  A
# window is taken once it has been found viewable twice in a row and the
# program has opened its logs: one found once may vanish moments later.
findwindow() {
    local last=
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || fail "quenby ended before its window showed"
        win=$(xdotool search --name '^(Voded Eru |Digit recogniser - teach mode)$' 2>/dev/null | head -n1) || true
        if [ -n "$win" ] && xwininfo -id "$win" 2>/dev/null | grep -q 'IsViewable' &&
           [ -e outputs.dat ]; then
            if [ "$win" = "$last" ]; then
                sleep 0.2   # let the first paint land
                kill -0 "$1" 2>/dev/null || fail "quenby ended right after its window showed"
                return 0
            fi
            last=$win
        else
            last=
        fi
        sleep 0.1
    done
    fail "no window titled \"Voded Eru \" (or, in teach mode, \"Digit recogniser - teach mode\")"
}

# Client coordinates, y up from the bottom-left, to the window's own
# device pixels, at the middle of the S x S that show each at --scale S.
S=${SCALE:-1}
clientheight() {
    xwininfo -id "$win" | awk '/Height:/ {print $2}'
}
at() {  # x y
    echo "$(( $1 * S + S / 2 )) $(( $(clientheight) - 1 - ($2 * S + S / 2) ))"
}

click() {  # x y
    xdotool mousemove --window "$win" $(at "$1" "$2") sleep 0.05 click 1 sleep 0.6
}

doubleclick() {  # x y
    xdotool mousemove --window "$win" $(at "$1" "$2") sleep 0.05 click --repeat 2 --delay 60 1 sleep 0.6
}

# The push buttons, at their middles: the column at x 100 to 149, each
# 25 high, bottoms at 10 (Clear), 45 (Save) and 80 (Start).
button() {  # Clear, Save or Start
    case $1 in Clear) click 125 22 ;; Save) click 125 57 ;; Start) click 125 92 ;; esac
}

# Presses at the first point, moves through the others, releases at the last.
drag() {  # x y x y ...
    local args=(mousemove --window "$win" $(at "$1" "$2") sleep 0.05 mousedown 1 sleep 0.05)
    shift 2
    while [ $# -ge 2 ]; do
        args+=(mousemove --window "$win" $(at "$1" "$2") sleep 0.05)
        shift 2
    done
    args+=(mouseup 1 sleep 0.6)
    xdotool "${args[@]}"
}

# The client's pixel at x, y (y up) in the latest screenshot, as RRGGBB.
shoot() {
    import -window "$win" "$work/shot.png"
}
pixel() {  # x y
    local xy
    xy=$(at "$1" "$2")
    convert "$work/shot.png" -format "%[hex:u.p{${xy% *},${xy#* }}]" info:
}
# Waits, shooting anew, for the pixel to be as expected: under load the
# window may paint a moment after the click or key that changed it.
expectpixel() {  # x y RRGGBB what
    waitfor 10 "shoot; [ \"\$(pixel $1 $2)\" = $3 ]" ||
        fail "$4: pixel ($1, $2) is $(pixel "$1" "$2"), not $3"
}

# Closes the window as its user would, through the window manager.
closewindow() {
    wmctrl -i -c "$win" || fail "could not ask the window manager to close the window"
}

# The latest result record Start logged: its character, and its cells as
# 64 zeros and ones.
lastresult() {
    tr -d '\r' <outputs.dat | grep ' - ' | tail -n1 | sed 's/.* - \(.\) - $/\1/'
}
lastcells() {
    tr -d '\r' <outputs.dat | grep ' - ' | tail -n1 | sed 's/ - .*//; s/[, ]//g'
}
# Presses Enter and waits for its result record.
start() {
    local had
    had=$(grep -c ' - ' outputs.dat || true)
    xdotool key Return
    waitfor 20 '[ "$(grep -c " - " outputs.dat)" -gt "$had" ]' || fail "Start logged no result"
}
