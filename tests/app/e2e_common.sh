# Shared by the end-to-end scripts beside it (sourced): waiting, and the console's bus name.
SERVICE=com.quorvel.QAVZOLTRptMain

# wait_for SECONDS COMMAND...: polls the command every 0.2 s until it succeeds; false after the time.
wait_for() {
  local until=$((SECONDS + $1))
  shift
  while ! "$@"; do
    [ $SECONDS -ge $until ] && return 1
    sleep 0.2
  done
}
bus_owned() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$SERVICE" 2>/dev/null | grep -q true
}
bus_released() { ! bus_owned; }
