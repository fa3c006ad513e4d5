# Shared set-up of the scripts that run the program or its tests (test, sanitize,
# screenshots): what they start is tracked by PID and stopped at exit, nothing else;
# a display (Xvfb and openbox) when none is set; a private runtime directory. The logs
# and the runtime directory go in $session_dir, a folder of the build tree (build/session
# unless the script sets another before sourcing), so a run leaves nothing elsewhere.
# Source it from bash with `set -euo pipefail` in force.

session_dir=${session_dir:-build/session}
mkdir -p "$session_dir"
session_dir=$(cd "$session_dir" && pwd)

started=()
stop_started() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
}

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
    Xvfb ":$n" -screen 0 2560x1440x24 -nolisten tcp >"$session_dir/xvfb-$n.log" 2>&1 &
    started+=($!)
    export DISPLAY=":$n"
    break
  done
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "session: Xvfb did not start on ${DISPLAY:-no display}" >&2
    return 1
  fi
  openbox >"$session_dir/openbox-${DISPLAY#:}.log" 2>&1 &
  started+=($!)
  sleep 0.5
}

# Gives the run a private runtime directory (mode 0700) unless one is set; one made here
# is emptied now and removed at exit.
private_runtime_dir() {
  if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    XDG_RUNTIME_DIR=$session_dir/runtime
    rm -rf "$XDG_RUNTIME_DIR"
    mkdir -p "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
    made_runtime_dir=$XDG_RUNTIME_DIR
  fi
  chmod 700 "$XDG_RUNTIME_DIR"
}

made_runtime_dir=
stop_session() {
  stop_started
  if [[ -n $made_runtime_dir ]]; then rm -rf "$made_runtime_dir"; fi
}
trap stop_session EXIT
