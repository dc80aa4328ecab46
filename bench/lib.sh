# Shared by the benchmark scripts: where things are, and the simulated unit as a co-process.
# Sourced, not run.

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$bench_dir/.." && pwd)
build=${VORN_BUILD_DIR:-$root/build}
unit_bin=$build/sim/vornsim-unit

# Builds the named targets (configuring first when the build folder is new).
bench_build() {
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$build" -j2 --target "$@" >/dev/null
}

# Starts vornsim-unit with the given options. Its standard input and output stay with us for
# control commands (bash forgets a co-process's variables once it ends, so they are copied);
# sets unit_pid and UNIT_PTY. Its standard error goes to $UNIT_LOG.
unit_pid=
unit_in=
unit_out=
unit_start() {
  UNIT_LOG=${UNIT_LOG:-$(mktemp)}
  coproc UNIT { exec "$unit_bin" "$@" 2>>"$UNIT_LOG"; }
  unit_pid=$UNIT_PID
  # Our own copies of the pipe ends, so they stay ours until unit_stop closes them.
  exec {unit_in}>&"${UNIT[1]}" {unit_out}<&"${UNIT[0]}"
  eval "exec ${UNIT[1]}>&- ${UNIT[0]}<&-"
  if ! IFS= read -r -t 10 UNIT_PTY <&"$unit_out" || [ -z "$UNIT_PTY" ]; then
    echo "bench: the simulated unit gave no port (log: $UNIT_LOG)" >&2
    return 1
  fi
}

# One control command; prints the one line that answers it.
unit_command() {
  local reply
  echo "$1" >&"$unit_in"
  IFS= read -r -t 5 reply <&"$unit_out" || true
  echo "$reply"
}

# Ends the unit the ordinary way (its standard input closes) and waits for it.
unit_stop() {
  [ -n "$unit_in" ] && exec {unit_in}>&-
  [ -n "$unit_out" ] && exec {unit_out}<&-
  [ -n "$unit_pid" ] && wait "$unit_pid" 2>/dev/null
  unit_pid= unit_in= unit_out=
  return 0
}

# The value of KEY in a line of key=value pairs ("" when absent).
kv() {
  local re="(^| )$2=([^ ]+)"
  [[ $1 =~ $re ]] && echo "${BASH_REMATCH[2]}"
}

# The tool's working folder: TESTER.INI with the given port and poll interval, and a private
# runtime folder for the one-copy lock, so that no other copy of the tool gets in the way.
make_workdir() {
  local dir port=$1 poll=$2
  dir=$(mktemp -d)
  printf '[Komunikace]\r\nPort=%s\r\nObeznik=%s\r\n' "$port" "$poll" >"$dir/TESTER.INI"
  echo "$dir"
}

# Appends "key value" to the summary file that run-all prints, when there is one.
summary() {
  [ -n "${BENCH_SUMMARY:-}" ] && echo "$1 $2" >>"$BENCH_SUMMARY"
  return 0
}
