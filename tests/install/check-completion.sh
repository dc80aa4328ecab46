#!/usr/bin/env bash
# The bash completion of vornsim-cli, sourced into bash with bash-completion's helpers as bash
# loads it: what Tab offers on a few command lines (commands, each command's options, .cfg files,
# serial ports, a value after --port=), and that the commands and options it offers are exactly
# those vornsim-cli accepts.
#   check-completion.sh COMPLETION VORNSIM-CLI [BASH_COMPLETION]
set -euo pipefail
completion=$(realpath "$1") cli=$(realpath "$2")
bash_completion=${3:-/usr/share/bash-completion/bash_completion}
[ -r "$bash_completion" ] || { echo "FAIL: $bash_completion is missing (bash-completion)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
complain() { echo "FAIL: $*" >&2; fail=1; }

# A /dev of its own: three kinds of port and a stable USB name, and devices that are no serial port.
dev=$work/dev
mkdir -p "$dev/serial/by-id" "$work/dilna/data"
touch "$dev/ttyUSB0" "$dev/ttyUSB1" "$dev/ttyACM0" "$dev/ttyS0" "$dev/tty0" "$dev/sda" "$dev/console" \
      "$dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"
touch "$work/dilna/skoda.cfg" "$work/dilna/octavia.cfg" "$work/dilna/poznamky.txt" "$work/dilna/data/fabia.cfg"

# What Tab offers after LINE (the cursor at its end), one candidate a line, sorted. The words are
# split as bash splits them for completion, "=" a word of its own.
offers() {
  VORNSIM_CLI_DEV_DIR=$dev bash --norc --noprofile -c '
    source "$1" || exit 1
    source "$2" || exit 1
    line=$3
    COMP_LINE=$line COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"${line//=/ = }"
    case $line in *" " | *=) COMP_WORDS+=("") ;; esac
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    $(complete -p vornsim-cli | sed -E "s/.*-F ([^ ]+) .*/\1/") vornsim-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}"
  ' offers "$bash_completion" "$completion" "$1" | LC_ALL=C sort
}

cd "$work/dilna"
# line | what Tab offers there, blank-separated
while IFS='|' read -r line expected; do
  line=${line%"${line##*[! ]}"}  # the table's padding
  if [[ $line == *"<no blank>" ]]; then line=${line%"<no blank>"}; else line+=" "; fi
  line=${line//DEV/$dev}
  expected=$(tr ' ' '\n' <<<"$expected" | sed '/^$/d' | sed "s|DEV|$dev|" | LC_ALL=C sort)
  got=$(offers "$line")
  [ "$got" = "$expected" ] || complain "after '${line}': offered
${got:-(nothing)}
instead of
${expected:-(nothing)}"
done <<'EOF_CASES'
vornsim-cli                                   | clear-errors diag diff monitor read show write
vornsim-cli d<no blank>                       | diag diff
vornsim-cli --<no blank>                      | --help --port --timeout --version
vornsim-cli --port                            | DEV/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 DEV/ttyACM0 DEV/ttyS0 DEV/ttyUSB0 DEV/ttyUSB1
vornsim-cli --port DEV/ttyU<no blank>         | DEV/ttyUSB0 DEV/ttyUSB1
vornsim-cli --port=DEV/ttyA<no blank>         | DEV/ttyACM0
vornsim-cli --port DEV/ttyUSB0                | clear-errors diag diff monitor read show write
vornsim-cli --timeout                         |
vornsim-cli read                              | data octavia.cfg skoda.cfg
vornsim-cli read data/<no blank>              | data/fabia.cfg
vornsim-cli read skoda.cfg                    |
vornsim-cli write skoda.cfg --<no blank>      | --no-verify --port --store --timeout --vehicle
vornsim-cli write skoda.cfg --store --<no blank> | --no-verify --port --timeout --vehicle
vornsim-cli show skoda.cfg --<no blank>       | --json
vornsim-cli diff skoda.cfg                    | data octavia.cfg skoda.cfg
vornsim-cli diff skoda.cfg octavia.cfg        |
vornsim-cli --port=DEV/ttyS0 diag --<no blank> | --json --port --timeout --vehicle
vornsim-cli diag --vehicle                    |
vornsim-cli read --vehicle 1AB                | data octavia.cfg skoda.cfg
vornsim-cli monitor --<no blank>              | --count --csv --port --timeout
vornsim-cli monitor --count                   |
EOF_CASES

# The commands offered are those --help lists, and each command is offered exactly the options
# vornsim-cli takes with it: every option of --help is tried with every command.
help=$("$cli" --help)
commands=$(grep -E '^  vornsim-cli ' <<<"$help" | sed -E 's/\[[^]]*\]//g' |
           awk '{ for (i = 2; i <= NF; i++) if ($i ~ /^[a-z][a-z-]*$/) { print $i; break } }' | LC_ALL=C sort -u)
[ "$(offers "vornsim-cli ")" = "$commands" ] || complain "the commands offered are not those of --help: $commands"
all_options=$(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | grep -vx -- '--help' | grep -vx -- '--version' | LC_ALL=C sort -u)
for command in $commands; do
  case $command in
    read | write | show) files=(nikde.cfg) ;;
    diff) files=(nikde.cfg nikde2.cfg) ;;
    *) files=() ;;
  esac
  taken=""
  for option in $all_options; do
    value=()
    case $option in --port) value=("$work/zadny-port") ;; --timeout | --count) value=(1) ;; --vehicle) value=(1AB) ;; esac
    # No port and no such files: each run ends at once, with a reason other than the option.
    message=$(timeout 20 "$cli" "$command" "$option" "${value[@]}" "${files[@]}" 2>&1 >/dev/null || true)
    grep -qE 'nemá smysl|neznámá volba' <<<"$message" || taken+="$option"$'\n'
  done
  taken=$(sed '/^$/d' <<<"$taken" | LC_ALL=C sort)
  offered=$(offers "$(printf 'vornsim-cli %s %s --' "$command" "${files[*]}" | tr -s ' ')")
  [ "$offered" = "$taken" ] || complain "after '$command' offered
$offered
where vornsim-cli takes
$taken"
done

[ "$fail" -eq 0 ] || exit 1
echo "the bash completion of vornsim-cli offers what it should"
