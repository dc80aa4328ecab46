#!/usr/bin/env bash
# The Debian package as Debian's own tools judge it: lintian finds no error and no warning (the
# tags the package overrides say why in share/lintian/overrides), every manual page renders with
# man without a warning and names its program, the AppStream metainfo and the tree it sits in are
# valid, and bash-completion finds the completion of vornsim-cli where the package puts it.
#   check-deb-tools.sh BUILD CPACK
set -euo pipefail
build=$1 cpack=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in lintian man lexgrog appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done
[ -r /usr/share/bash-completion/bash_completion ] || fail "bash-completion is missing (scripts/setup installs it)"

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log" >&2
  fail "cpack -G DEB"
}
deb=$(ls "$out"/tester-vornsim_*.deb)
root=$out/root
dpkg-deb -x "$deb" "$root"

# lintian: errors and warnings fail, the informational tags are only shown.
lintian --info --pedantic "$deb" >"$out/lintian.log" 2>&1 || { cat "$out/lintian.log" >&2; fail "lintian failed to run or found errors"; }
if grep -E '^[EW]: ' "$out/lintian.log" >&2; then
  fail "lintian reports the errors or warnings above"
fi
grep -E '^[IPX]: ' "$out/lintian.log" || true
overrides=$root/usr/share/lintian/overrides/tester-vornsim
# Each override comes after a comment that says why.
awk '/^#/ { reason = 1; next } /^[^ ]+: / { if (!reason) { print; bad = 1 } next } /^$/ { reason = 0 }
     END { exit bad }' "$overrides" || fail "an override in share/lintian/overrides/tester-vornsim gives no reason"

# Man pages: there, compressed, rendered without a warning by man (groff under it), and each NAME
# line in the whatis form.
for program in tester-vornsim vornsim-cli vornsim-unit; do
  page=$root/usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || fail "no manual page for $program"
  gzip -t "$page" || fail "$program.1.gz is no gzip file"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >"$out/$program.txt") \
    || fail "man -l $program.1.gz failed: $warnings"
  [ -z "$warnings" ] || fail "man -l $program.1.gz warns:
$warnings"
  grep -qE "^ *$program +- " "$out/$program.txt" || fail "the page of $program does not begin with its name"
  whatis=$(lexgrog "$page") || fail "lexgrog finds no NAME line in $program.1.gz"
  grep -q "\"$program - " <<<"$whatis" || fail "the whatis entry of $program: $whatis"
done

# AppStream: one metainfo file, named after its identifier, valid on its own and with the menu
# entry it names as its launchable.
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
[ "$(wc -l <<<"$metainfo")" -eq 1 ] || fail "more than one metainfo file: $metainfo"
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "$(basename "$metainfo") is not named after its id $id"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ -f "$root/usr/share/applications/$launchable" ] || fail "the launchable $launchable is not in the package"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

# bash-completion loads the completion from the package's folder when Tab is first pressed.
completion=$root/usr/share/bash-completion/completions/vornsim-cli
[ -f "$completion" ] || fail "no bash completion for vornsim-cli"
loaded=$(XDG_DATA_DIRS=$root/usr/share bash --norc --noprofile -c '
  source /usr/share/bash-completion/bash_completion
  _completion_loader vornsim-cli
  complete -p vornsim-cli' 2>&1) || fail "bash-completion does not load the completion: $loaded"
grep -q -- '-F _vornsim_cli vornsim-cli' <<<"$loaded" || fail "the loaded completion: $loaded"
echo "$(basename "$deb"): lintian clean, manual pages, metainfo $id, bash completion"
