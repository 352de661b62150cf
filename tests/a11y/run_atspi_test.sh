#!/usr/bin/env bash
# Runs one AT-SPI client script against the real program, with nothing taken from the host's
# session: its own D-Bus session (dbus-run-session), its own X server (Xvfb on a display it
# picks itself), its own accessibility bus and a fresh data folder.
#
#   run_atspi_test.sh <kavelo executable> <client script> [timeout seconds]
#
# The client script gets the data folder in KAVELO_DATA_DIR and the program's process id in
# KAVELO_PID. Every wait is bounded; every process started here is ended on the way out.
set -u

if [[ $# -lt 2 ]]; then
    echo "usage: $0 <kavelo executable> <client script> [timeout seconds]" >&2
    exit 2
fi

if [[ "${KAVELO_ATSPI_INNER:-}" != 1 ]]; then
    kavelo=$(readlink -f "$1")
    client=$(readlink -f "$2")
    limit=${3:-90}
    for tool in dbus-run-session Xvfb python3 timeout; do
        if ! command -v "$tool" >/dev/null; then
            echo "missing $tool (scripts/setup.sh installs it)" >&2
            exit 1
        fi
    done
    # The whole run, the session bus included, is bounded; -k ends it hard if it hangs on exit.
    KAVELO_ATSPI_INNER=1 exec timeout -k 5 "$limit" \
        dbus-run-session -- bash "$(readlink -f "$0")" "$kavelo" "$client"
fi

kavelo=$1
client=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kavelo-atspi.XXXXXX")
pids=()

cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 124' TERM INT

# Xvfb writes the display number it chose to the given descriptor once it accepts clients.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
if [[ ! -s "$work/display" ]]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

# The accessibility bus, announced on this session bus; the registry daemon is started on it
# by D-Bus activation when the first client asks for it.
launcher=/usr/libexec/at-spi-bus-launcher
if [[ ! -x "$launcher" ]]; then
    echo "missing $launcher (Debian package at-spi2-core)" >&2
    exit 1
fi
"$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
pids+=($!)
bus_up=0
for _ in $(seq 100); do
    # NameHasOwner, unlike a call to the bus itself, cannot start a second launcher.
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null \
        | grep -q 'boolean true'; then
        bus_up=1
        break
    fi
    sleep 0.1
done
if [[ $bus_up != 1 ]]; then
    echo "the accessibility bus did not start:" >&2
    cat "$work/bus.log" >&2
    exit 1
fi
# Tell toolkits that assistive technology is running, as a screen reader's start would.
dbus-send --session --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null 2>&1

mkdir -p "$work/data" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
export QT_ACCESSIBILITY=1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_QPA_PLATFORM=xcb
export KAVELO_DATA_DIR="$work/data/Kavelo"

"$kavelo" >"$work/kavelo.log" 2>&1 &
kavelo_pid=$!
pids+=($kavelo_pid)
export KAVELO_PID=$kavelo_pid

# Debian's own interpreter: python3-pyatspi is installed for it, not for others on the PATH.
python=/usr/bin/python3
[[ -x "$python" ]] || python=python3
"$python" "$client"
status=$?
if [[ $status != 0 ]]; then
    echo "--- program output" >&2
    cat "$work/kavelo.log" >&2
fi
exit $status
