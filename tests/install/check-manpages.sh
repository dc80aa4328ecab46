#!/usr/bin/env bash
# The manual pages say what the programs' --help says: every option --help lists is in the page's
# list of options and no page names an option --help does not know; vornsim-cli's commands and exit
# codes, vornsim-unit's faults and its commands on standard input likewise. A page that drifts from
# its program fails here.
#   check-manpages.sh PAGES TESTER-VORNSIM VORNSIM-CLI VORNSIM-UNIT
# PAGES: the folder of the pages as the build configured them (packaging/generated).
set -euo pipefail
pages=$1 window=$2 cli=$3 unit=$4
fail=0
complain() { echo "FAIL: $*" >&2; fail=1; }

# The first word of each item (the line after .TP) in section SECTION of PAGE, font changes and
# roff's escaped minus signs undone.
items() {
  local page=$1 section=$2
  awk -v section="$section" '
    /^\.SH/ { inside = ($0 == ".SH " section); next }
    inside && previous ~ /^\.TP/ { print }
    { previous = $0 }' "$page" |
    sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/^\.[A-Z]+ +//; s/"//g; s/^([^ ,]+).*/\1/' | LC_ALL=C sort -u
}
# Every long option named anywhere in a text.
long_options() { grep -oE -- '--[a-z][a-z-]*' | LC_ALL=C sort -u || true; }
same() {  # what, the program's list, the page's list
  if [ "$2" != "$3" ]; then
    complain "$1 differ (< --help, > page):
$(diff <(echo "$2") <(echo "$3") || true)"
  fi
}

check_options() {  # program, help text, page, the section that lists the options
  local program=$1 help=$2 page=$3 section=$4
  local from_help from_page listed
  from_help=$(long_options <<<"$help")
  [ -n "$from_help" ] || complain "$program --help lists no option"
  from_page=$(sed 's/\\-/-/g' "$page" | grep -v '^\.\\"' | long_options)
  listed=$(items "$page" "$section" | grep -- '^--' || true)
  same "$program: the options in the page" "$from_help" "$from_page"
  same "$program: the options listed under $section" "$from_help" "$listed"
}

# tester-vornsim answers --help without a display.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$window" --help)
check_options tester-vornsim "$help" "$pages/tester-vornsim.1" "PŘEPÍNAČE"

help=$("$cli" --help)
check_options vornsim-cli "$help" "$pages/vornsim-cli.1" "PŘEPÍNAČE"
# The commands: in each usage line the first word after the program's name outside brackets.
commands=$(grep -E '^  vornsim-cli ' <<<"$help" | sed -E 's/\[[^]]*\]//g' |
           awk '{ for (i = 2; i <= NF; i++) if ($i ~ /^[a-z][a-z-]*$/) { print $i; break } }' | LC_ALL=C sort -u)
[ "$(wc -l <<<"$commands")" -ge 7 ] || complain "vornsim-cli --help: only these commands found: $commands"
same "vornsim-cli: the commands" "$commands" "$(items "$pages/vornsim-cli.1" "PŘÍKAZY")"
# Every exit code --help explains has its item under NÁVRATOVÉ KÓDY.
codes=$(sed -n '/^Návratové kódy:/,$p' <<<"$help" | grep -oE '(^|[:,] )[0-9]+ ' | grep -oE '[0-9]+' | LC_ALL=C sort -u)
[ "$(wc -l <<<"$codes")" -ge 6 ] || complain "vornsim-cli --help: only these exit codes found: $codes"
page_codes=$(items "$pages/vornsim-cli.1" "NÁVRATOVÉ KÓDY")
missing=$(LC_ALL=C comm -23 <(echo "$codes") <(echo "$page_codes"))
[ -z "$missing" ] || complain "vornsim-cli: exit codes of --help missing from the page: $missing"

help=$("$unit" --help)
check_options vornsim-unit "$help" "$pages/vornsim-unit.1" "OPTIONS"
faults=$(sed -n '/--fault NAME/,/--fault-every/p' <<<"$help" | sed -e 's/.*spoil replies://' -e '/--fault-every/d' |
         tr ',' '\n' | grep -oE '[a-z][a-z-]*' | LC_ALL=C sort -u)
[ "$(wc -l <<<"$faults")" -ge 9 ] || complain "vornsim-unit --help: only these faults found: $faults"
same "vornsim-unit: the faults" "$faults" "$(items "$pages/vornsim-unit.1" "FAULTS")"
stdin_commands=$(sed -n '/^Commands on standard input/,$p' <<<"$help" | grep -oE '^  [a-z]+' | tr -d ' ' | LC_ALL=C sort -u)
[ -n "$stdin_commands" ] || complain "vornsim-unit --help lists no command on standard input"
same "vornsim-unit: the commands on standard input" "$stdin_commands" "$(items "$pages/vornsim-unit.1" "COMMANDS")"

[ "$fail" -eq 0 ] || exit 1
echo "the three manual pages match the programs' --help"
