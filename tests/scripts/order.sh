#!/usr/bin/env bash
# Teach mode's parts build on each other in the order teach.h lists them,
# which is the order of their objects here: no part uses a function or a
# variable that a part after it defines.  Arguments: the objects, bottom
# first.
set -euo pipefail
declare -A where   # symbol -> the object that defines it
objs=("$@")
[ "${#objs[@]}" -ge 2 ] || { echo "FAILED: no parts to check: $*" >&2; exit 1; }
for i in "${!objs[@]}"; do
    [ -s "${objs[$i]}" ] || { echo "FAILED: no object ${objs[$i]}" >&2; exit 1; }
    while read -r sym; do
        where[$sym]=$i
    done < <(nm --defined-only -g "${objs[$i]}" | awk '$2 ~ /[TDBRV]/ {print $3}')
done
bad=0
for i in "${!objs[@]}"; do
    while read -r sym; do
        j=${where[$sym]:-}
        if [ -n "$j" ] && [ "$j" -gt "$i" ]; then
            echo "$(basename "${objs[$i]}") uses $(c++filt "$sym"), which $(basename "${objs[$j]}") above it defines" >&2
            bad=1
        fi
    done < <(nm -u "${objs[$i]}" | awk '{print $2}')
done
[ "$bad" -eq 0 ] || { echo "FAILED: a part of teach mode calls one above it" >&2; exit 1; }
echo "teach mode's order holds"
