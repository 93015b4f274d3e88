# Shared by ./run, ./test and scripts/setup.sh: each step prints one line of what it does and keeps
# its full output in a log under $QV_LOG_DIR, shown whole only when the step fails.
QV_LOG_DIR="${QV_LOG_DIR:-${QV_BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}/logs}"
mkdir -p "$QV_LOG_DIR"

# qv_step LABEL LOGNAME COMMAND...: runs the command quietly; on failure prints its log and exits.
qv_step() {
  local label="$1" log="$QV_LOG_DIR/$2.log"
  shift 2
  echo "$label"
  if ! "$@" >"$log" 2>&1; then
    echo "FAILED: $label (log: $log)" >&2
    cat "$log" >&2
    exit 1
  fi
}

# qv_build LABEL LOGNAME COMMAND...: like qv_step for a build; shows the build's progress figure.
qv_build() {
  local label="$1" log="$QV_LOG_DIR/$2.log" shown=""
  shift 2
  set +e
  "$@" 2>&1 | tee "$log" | while IFS= read -r line; do
    local pct=""
    if [[ "$line" =~ ^\[\ *([0-9]+)%\] ]]; then              # make: [ 42%]
      pct="${BASH_REMATCH[1]}"
    elif [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]]; then        # ninja: [84/200]
      pct=$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))
    fi
    if [ -n "$pct" ]; then
      if [ -t 1 ]; then
        printf '\r%s %3d%%' "$label" "$pct"
      elif [ $((pct / 25 * 25)) -gt "${shown:--1}" ]; then   # each quarter once
        shown=$((pct / 25 * 25))
        echo "$label $shown%"
      fi
    fi
  done
  local status=${PIPESTATUS[0]}
  set -e
  [ -t 1 ] && printf '\n'
  if [ "$status" -ne 0 ]; then
    echo "FAILED: $label (log: $log)" >&2
    cat "$log" >&2
    exit 1
  fi
  echo "$label: done"
}
