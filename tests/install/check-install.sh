#!/usr/bin/env bash
# cmake --install into a temporary prefix: exactly these files, the programs run, the menu entry
# starts the installed program and names the installed icon, the manual pages are compressed
# without a time stamp.
#   check-install.sh BUILD CMAKE SOURCE
set -euo pipefail
build=$1 cmake=$2 source=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

expected="bin/tester-vornsim
bin/vornsim-cli
bin/vornsim-unit
share/applications/tester-vornsim.desktop
share/bash-completion/completions/vornsim-cli
share/doc/tester-vornsim/README.md
share/doc/tester-vornsim/TESTER.INI
share/doc/tester-vornsim/changelog.Debian.gz
share/doc/tester-vornsim/copyright
share/icons/hicolor/scalable/apps/tester-vornsim.svg
share/lintian/overrides/tester-vornsim
share/man/man1/tester-vornsim.1.gz
share/man/man1/vornsim-cli.1.gz
share/man/man1/vornsim-unit.1.gz
share/metainfo/ID.metainfo.xml"
# The metainfo is named after its identifier, which comes from the project's domain.
got=$(cd "$prefix" && find . -type f | sed 's|^\./||; s|^share/metainfo/.*\.metainfo\.xml$|share/metainfo/ID.metainfo.xml|' |
      LC_ALL=C sort)
[ "$got" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$got") || true)"

for p in tester-vornsim vornsim-cli vornsim-unit; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p is not executable"
done
cmp -s "$prefix/share/doc/tester-vornsim/TESTER.INI" "$source/docs/TESTER.INI.example" \
  || fail "the example TESTER.INI is not the one in docs/"
cmp -s "$prefix/share/doc/tester-vornsim/README.md" "$source/README.md" || fail "README.md differs"

# The installed programs answer without a display and without a port.
# (Output read whole first: under pipefail a grep -q that stops early could break the writer's pipe.)
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/tester-vornsim" --version)
grep -q '^Tester VornSim ' <<<"$version" || fail "tester-vornsim --version"
version=$("$prefix/bin/vornsim-cli" --version)
grep -q 'Tester VornSim' <<<"$version" || fail "vornsim-cli --version"
"$prefix/bin/vornsim-unit" --help >/dev/null || fail "vornsim-unit --help"

desktop="$prefix/share/applications/tester-vornsim.desktop"
grep -qx 'Exec=tester-vornsim --desktop' "$desktop" || fail "the menu entry does not start tester-vornsim --desktop"
grep -qx 'Icon=tester-vornsim' "$desktop" || fail "the menu entry does not name the icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi
for page in "$prefix"/share/man/man1/*.1.gz; do
  # gzip -n: neither the file's name nor its time in the header (bytes 4..7 are the time)
  [ "$(od -An -tu1 -j3 -N5 "$page" | tr -s ' ')" = " 0 0 0 0 0" ] || fail "$(basename "$page") carries a name or a time stamp"
done
cmp -s "$prefix/share/bash-completion/completions/vornsim-cli" "$source/packaging/completion/vornsim-cli" \
  || fail "the bash completion is not the one in packaging/completion/"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/tester-vornsim.svg" || fail "the icon is no SVG"
echo "installed as expected into a temporary prefix"
