#!/usr/bin/env bash
# cpack -G DEB on the build: the package holds the tool under /usr, and its Depends, worked out by
# dpkg-shlibdeps, name Debian's Qt runtime packages, plus the platform plugins that Qt loads at run
# time; the description carries the dialout hint.
#   check-deb.sh BUILD CPACK
set -euo pipefail
build=$1 cpack=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log" >&2
  fail "cpack -G DEB"
}
deb=$(ls "$out"/tester-vornsim_*.deb)

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/tester-vornsim ./usr/bin/vornsim-cli ./usr/bin/vornsim-unit \
         ./usr/share/applications/tester-vornsim.desktop \
         ./usr/share/icons/hicolor/scalable/apps/tester-vornsim.svg \
         ./usr/share/doc/tester-vornsim/TESTER.INI ./usr/share/doc/tester-vornsim/README.md \
         ./usr/share/doc/tester-vornsim/copyright ./usr/share/doc/tester-vornsim/changelog.Debian.gz \
         ./usr/share/man/man1/tester-vornsim.1.gz ./usr/share/man/man1/vornsim-cli.1.gz \
         ./usr/share/man/man1/vornsim-unit.1.gz ./usr/share/bash-completion/completions/vornsim-cli; do
  grep -qx -- "$f" <<<"$contents" || fail "$f is not in the package"
done

[ "$(dpkg-deb -f "$deb" Package)" = tester-vornsim ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6network6 qt6-qpa-plugins; do
  grep -qxF -- "$p" <<<"$names" || fail "Depends lacks $p: $depends"
done
# Read whole first: grep -q stops at the first match, and under pipefail the writer's broken pipe
# would fail the check now and then.
description=$(dpkg-deb -f "$deb" Description)
grep -q 'dialout' <<<"$description" || fail "the description does not mention dialout"
echo "$(basename "$deb"): Depends: $depends"
