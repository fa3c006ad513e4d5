# Test printer: makes sure a CUPS server runs (starting cupsd when none answers, and
# recording its PID in `started` so the caller stops it) with a 600 dpi PDF printer
# named risala-pdf as the default destination.
start_test_printer() {
  if ! lpstat -r >/dev/null 2>&1 || lpstat -r 2>&1 | grep -q 'not running'; then
    mkdir -p /run/cups
    /usr/sbin/cupsd -f >/tmp/risala-cupsd.log 2>&1 &
    started+=($!)
    for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q 'is running' && break; sleep 0.1; done
  fi
  if ! lpstat -p risala-pdf >/dev/null 2>&1; then
    lpadmin -p risala-pdf -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -o Resolution=600dpi >/dev/null 2>&1 \
      || lpadmin -p risala-pdf -E -v cups-pdf:/ -m everywhere >/dev/null 2>&1 || true
  fi
  lpadmin -d risala-pdf >/dev/null 2>&1 || true
}
