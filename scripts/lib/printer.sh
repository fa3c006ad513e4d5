# Needs scripts/lib/session.sh sourced first (its $session_dir holds the server's log).
# Test printer: makes sure a CUPS server runs (starting cupsd when none answers, and
# recording its PID in `started` so the caller stops it) with a 600 dpi PDF printer
# named risala-pdf (cups-pdf) as the default destination, a second one that refuses
# every job, for the printing tests' failure case, and a third at 300 dpi, which a test
# makes its own default through LPDEST (the server's default stays risala-pdf). Returns
# non-zero, saying why, when that cannot be arranged.
test_printer_name=risala-pdf
refusing_printer_name=risala-pdf-refusing
low_resolution_printer_name=risala-pdf-300

cups_answers() {
  lpstat -r 2>/dev/null | grep -q 'scheduler is running'
}

# Runs an lpadmin command quietly (it warns about printer drivers on every call),
# showing its output only when it fails.
quiet_lpadmin() {
  local out
  if ! out=$(lpadmin "$@" 2>&1); then
    echo "printer: lpadmin $*: $out" >&2
    return 1
  fi
}

start_test_printer() {
  if ! cups_answers; then
    mkdir -p /run/cups
    /usr/sbin/cupsd -f >"$session_dir/cupsd.log" 2>&1 &
    started+=($!)
    for _ in $(seq 100); do cups_answers && break; sleep 0.1; done
    if ! cups_answers; then
      echo "printer: cupsd did not start (see $session_dir/cupsd.log)" >&2
      return 1
    fi
  fi
  # Create the printer when missing, and in any case make sure of what the printing
  # tests rely on: enabled, accepting, 600 dpi, the default.
  if ! lpstat -p "$test_printer_name" >/dev/null 2>&1; then
    quiet_lpadmin -p "$test_printer_name" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd || return 1
  fi
  quiet_lpadmin -p "$test_printer_name" -E -o Resolution=600dpi || return 1
  if ! lpstat -p "$refusing_printer_name" >/dev/null 2>&1; then
    quiet_lpadmin -p "$refusing_printer_name" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd || return 1
  fi
  cupsreject -r "refuses every job, for the tests" "$refusing_printer_name" || return 1
  if ! lpstat -p "$low_resolution_printer_name" >/dev/null 2>&1; then
    quiet_lpadmin -p "$low_resolution_printer_name" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd || return 1
  fi
  quiet_lpadmin -p "$low_resolution_printer_name" -E -o Resolution=300dpi || return 1
  quiet_lpadmin -d "$test_printer_name" || return 1
  # A destination named in the environment would win over the server's default.
  unset LPDEST PRINTER
  if ! lpstat -d | grep -q ": $test_printer_name\$"; then
    echo "printer: the default destination is not $test_printer_name: $(lpstat -d)" >&2
    echo "printer: (a Default line in ~/.cups/lpoptions overrides the server's default)" >&2
    return 1
  fi
  if ! lpoptions -p "$test_printer_name" -l | grep -q '^Resolution.*\*600dpi'; then
    echo "printer: $test_printer_name does not default to 600 dpi" >&2
    return 1
  fi
  if ! lpoptions -p "$low_resolution_printer_name" -l | grep -q '^Resolution.*\*300dpi'; then
    echo "printer: $low_resolution_printer_name does not default to 300 dpi" >&2
    return 1
  fi
}
