# Sourced by the benches, with $tolvar set to the trainer: how a network
# does on a sample log, as the window with its outputs panel answers.
judge() {  # weight file, sample log -> "right wrong notsure"
    printf '0\n0\n0\n%s\n' "$1" | "$tolvar" --no-builtin --test "$2" --summary |
        sed -n 's/^As the window answers: \([0-9]*\) right, \([0-9]*\) wrong, \([0-9]*\) not sure/\1 \2 \3/p'
}
