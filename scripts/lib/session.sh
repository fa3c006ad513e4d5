# Shared set-up of the scripts that run the program or its tests (test, sanitize,
# screenshots): what they start is tracked by PID and stopped at exit, nothing else;
# a display (Xvfb and openbox) when none is set; a private runtime directory.
# Source it from bash with `set -euo pipefail` in force.

started=()
stop_started() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_started EXIT

# Starts Xvfb on the first free display from FIRST (and openbox on it) unless one is set
# already, or always with `start_display FIRST force`.
start_display() {
  local first=${1:-90} force=${2:-}
  if [[ -n "${DISPLAY:-}" && $force != force ]]; then
    return 0
  fi
  local n
  for n in $(seq "$first" $((first + 40))); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 2560x1440x24 -nolisten tcp >"/tmp/risala-xvfb-$n.log" 2>&1 &
    started+=($!)
    export DISPLAY=":$n"
    break
  done
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "session: Xvfb did not start on ${DISPLAY:-no display}" >&2
    return 1
  fi
  openbox >"/tmp/risala-openbox-${DISPLAY#:}.log" 2>&1 &
  started+=($!)
  sleep 0.5
}

# Gives the run a private runtime directory (mode 0700) unless one is set.
private_runtime_dir() {
  if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
  fi
  chmod 700 "$XDG_RUNTIME_DIR"
}
