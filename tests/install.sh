#!/usr/bin/env bash
# Installs the programs, lints their manual pages, builds the Debian
# package, unpacks it into a scratch root and runs both programs from
# there.  Arguments: the build directory and the source directory.
set -euo pipefail
build=$(realpath "$1")
src=$(realpath "$2")
work=$(mktemp -d /tmp/digitnet-install.XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# cmake --install puts programs and manual pages under the prefix.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/tolvar bin/quenby share/man/man1/tolvar.1.gz share/man/man1/quenby.1.gz \
         share/applications/quenby.desktop share/icons/hicolor/scalable/apps/quenby.svg \
         share/doc/digitnet/copyright share/doc/digitnet/changelog.gz share/doc/digitnet/README.md \
         share/digitnet/recipe share/digitnet/teach-recipe share/digitnet/hand-train.dat share/digitnet/hand-train-grid.dat share/digitnet/builtin.dat share/digitnet/mnist-train.pen \
         share/icons/hicolor/16x16/apps/quenby.png share/icons/hicolor/24x24/apps/quenby.png; do
    [ -f "$work/prefix/$f" ] || fail "$f not installed"
done
# The small icons are the digit, dark on light: at 16 pixels the middle of
# its stem is near black and the tile beside it white.
for n in 16 24 32 48; do
    f=$work/prefix/share/icons/hicolor/${n}x${n}/apps/quenby.png
    [ "$(identify -format %wx%h "$f")" = "${n}x${n}" ] || fail "the ${n}-pixel icon is $(identify -format %wx%h "$f")"
    c=$((n / 8))
    stem=$(convert "$f" -format "%[fx:int(255*p{$((5 * c - 1)),$((4 * c + c / 2))}.r)]" info:)
    tile=$(convert "$f" -format "%[fx:int(255*p{$((2 * c + c / 2)),$((1 * c + c / 2))}.r)]" info:)
    [ "$stem" -lt 64 ] && [ "$tile" -gt 224 ] || fail "the ${n}-pixel icon: stem $stem, tile $tile"
done
# The menu starts the recogniser in teach mode.
grep -qx 'Exec=quenby --teach --outputs --scale auto %f' "$work/prefix/share/applications/quenby.desktop" ||
    fail "the menu entry does not start teach mode"
[ -x "$work/prefix/bin/tolvar" ] || fail "tolvar not executable"

# The manual pages render without a single warning.
for page in "$work"/prefix/share/man/man1/*.1.gz; do
    out=$(mandoc -T lint "$page" 2>&1) || fail "mandoc: $out"
    [ -z "$out" ] || fail "mandoc: $out"
    out=$(zcat "$page" | groff -ww -man -z 2>&1)
    [ -z "$out" ] || fail "groff: $out"
    out=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "man: $out"
done

# The menu entry is valid and starts the program it names.
out=$(desktop-file-validate "$work/prefix/share/applications/quenby.desktop" 2>&1) ||
    fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"

# --help and --version on standard output with status 0.
for prog in tolvar quenby; do
    for opt in --help --version; do
        out=$("$work/prefix/bin/$prog" "$opt" 2>"$work/err") || fail "$prog $opt failed"
        [ -n "$out" ] && [ ! -s "$work/err" ] || fail "$prog $opt printed nothing, or on stderr"
    done
done
[ "$("$work/prefix/bin/tolvar" --version)" = "tolvar (digitnet) 1.0" ] || fail "tolvar --version"
# The network quenby takes without a weight file: the shipped recipe's,
# the same bits on every machine.
cmp -s "$work/prefix/share/digitnet/weights.bin" "$src/data/weights.bin" ||
    fail "the installed network is not the shipped one"

# The Debian package holds both programs and their pages, and says what
# it needs at run time.
(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null) || fail "cpack failed"
deb=$(ls "$work"/pkg/*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/tolvar ./usr/bin/quenby ./usr/share/man/man1/tolvar.1.gz \
         ./usr/share/man/man1/quenby.1.gz ./usr/share/digitnet/weights.bin ./usr/share/digitnet/recipe ./usr/share/digitnet/teach-recipe \
         ./usr/share/applications/quenby.desktop ./usr/share/doc/digitnet/copyright; do
    grep -q " $f\$" <<<"$contents" || fail "$f missing from the package"
done
# lintian finds nothing to say: no error, no warning
out=$(lintian "$deb" 2>&1 | grep -E '^[EW]: ' || true)
[ -z "$out" ] || fail "lintian: $out"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 libtinfo6 libc6 fonts-dejavu-core libplplot17 plplot-driver-cairo; do
    grep -q "$d" <<<"$depends" || fail "the package does not depend on $d: $depends"
done

dpkg -x "$deb" "$work/root"
cd "$work"
printf '2\n0.5\n0\nw.bin\nw.bin\n' | "$work/root/usr/bin/tolvar" >from-package.txt ||
    fail "tolvar from the package failed"
mv w.bin w-package.bin
printf '2\n0.5\n0\nw.bin\nw.bin\n' | "$build/tolvar/tolvar" >from-build.txt
cmp -s from-package.txt from-build.txt || fail "the packaged tolvar says something else"
cmp -s w-package.bin w.bin || fail "the packaged tolvar writes other weights"
printf '2\n0.5\n0\nw.bin\nw.bin\n' | "$work/root/usr/bin/tolvar" --curve c.png >/dev/null ||
    fail "the packaged tolvar cannot plot"
[ "$(head -c 4 c.png | tail -c 3)" = PNG ] || fail "the packaged tolvar's plot is no PNG"
[ "$("$work/root/usr/bin/quenby" --version)" = "quenby (digitnet) 1.0" ] || fail "quenby --version"

echo "install test passed"
