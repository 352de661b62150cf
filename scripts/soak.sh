#!/usr/bin/env bash
# Kills the program and the store's long operations at random moments, hundreds of times, and
# checks the data folder after each kill and again after the next start of the real program:
#   - the kill loop of tests/e2e (the real start-up and window, changed by clicks), about half
#     of the kills, with its own checks of every completed save;
#   - a ZIP restore of a few thousand attachments (replacing the store, now and then merging),
#     killed at a random moment within its usual duration;
#   - a ZIP export of that store, killed the same way.
# After each restore or export kill: data.json reads; then the real program starts on the
# folder (and is killed once its window has drawn its first frame, so its start-up with its
# recovery has run); then data.json reads, every document
# marked with a file has its file, and no staging or swap folder is left. A leftover folder is
# reported, and fails the run only with KAVELO_SOAK_STRICT=1.
#
#   scripts/soak.sh [kills, default 300]
#   KAVELO_SOAK_SEED      replays a run (bash's RANDOM is seeded with it)
#   KAVELO_SOAK_DOCS      documents with an attachment in the restored backups (default 3000)
# On a loaded machine (one busy loop per core beside it):
#   for i in $(seq "$(nproc)"); do (while :; do :; done) & done; scripts/soak.sh 300; kill $(jobs -p)
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVELO_BUILD_DIR:-$root/build}"
kills="${1:-300}"
docs="${KAVELO_SOAK_DOCS:-3000}"
seed="${KAVELO_SOAK_SEED:-$(date +%s)}"
RANDOM=$seed
echo "soak: seed $seed (KAVELO_SOAK_SEED=$seed replays it), $kills kills, $docs documents"

cmake --build "$build" --parallel "${KAVELO_SOAK_BUILD_JOBS:-$(nproc)}" --target kavelo e2e_tests soak_worker >/dev/null || exit 1
worker="$build/bin/soak_worker"
program="$build/bin/kavelo"

work="$(mktemp -d "${TMPDIR:-/tmp}/kavelo-soak.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/xdg" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$work/export"
chmod 700 "$XDG_RUNTIME_DIR"
store="$XDG_DATA_HOME/Kavelo"

ui_kills=$((kills / 2))
restore_kills=$((kills * 3 / 10))
export_kills=$((kills - ui_kills - restore_kills))
failures=0 checks=0 leftovers=0 start_kills=0 finished_early=0
fail() { failures=$((failures + 1)); echo "soak: FAILURE $*"; }

# 1. The kill loop: clicks and saves in the real window. It stops early on a slow machine
# (its time allowance is per round), so it runs again until it has made its share of kills.
ui_rounds=0 ui_changes=0 pass=0
while [ $ui_rounds -lt $ui_kills ] && [ $pass -lt 10 ]; do
  ui_log="$work/kill-loop-$pass.log"
  KAVELO_E2E_ROUNDS=$((ui_kills - ui_rounds)) KAVELO_E2E_SEED=$((seed + pass)) \
    "$build/bin/e2e_tests" --gtest_filter='KillLoop.*' >"$ui_log" 2>&1
  ui_status=$?
  rounds=$(grep -o 'kill loop: [0-9]* rounds' "$ui_log" | grep -o '[0-9]*' | head -1)
  changes=$(grep -o '[0-9]* reported changes' "$ui_log" | grep -o '^[0-9]*' | head -1)
  ui_rounds=$((ui_rounds + ${rounds:-0}))
  ui_changes=$((ui_changes + ${changes:-0}))
  if [ $ui_status -ne 0 ]; then
    fail "kill loop pass $pass (seed $((seed + pass)))"
    grep -E 'Failure|error|Expected|round' "$ui_log" | head -40
    [ -z "$rounds" ] && break
  fi
  pass=$((pass + 1))
done
checks=$((checks + ui_rounds))
echo "soak: kill loop: $ui_rounds kills, $ui_changes reported changes"

# 2. Two backups of $docs documents with attachments, and a store made from the first.
"$worker" prepare "$work/a" "$docs" a "$work/a.zip" || exit 1
"$worker" prepare "$work/b" "$docs" b "$work/b.zip" || exit 1
rm -rf "$store"
cp -a "$work/a" "$store"

# Runs the worker in the background and kills it after a random part of `max_ms`.
kill_during() {
  local max_ms=$1
  shift
  "$worker" "$@" >"$work/worker.log" 2>&1 &
  local pid=$!
  local delay=$((RANDOM % max_ms))
  sleep "$(printf '0.%03d' $((delay % 1000)))"
  [ $delay -ge 1000 ] && sleep $((delay / 1000))
  if kill -0 $pid 2>/dev/null; then
    kill -KILL $pid 2>/dev/null
    wait $pid 2>/dev/null
    return 0
  fi
  wait $pid 2>/dev/null
  return 1  # it finished before the kill
}

# The real program started on the store; killed once its start-up has run, which its window's
# first frame shows (the toolkit's render-loop log says so). A busy machine only makes the wait
# longer; the limit is there for a program that hangs.
next_start() {
  : >"$work/program.log"
  QT_LOGGING_RULES="qt.scenegraph.time.renderloop=true" "$program" >"$work/program.log" 2>&1 &
  local pid=$! polls=0
  until grep -q "Frame rendered" "$work/program.log"; do
    if ! kill -0 $pid 2>/dev/null; then
      fail "the program ended during its start-up: $(head -c 300 "$work/program.log")"
      break
    fi
    polls=$((polls + 1))
    if [ $polls -ge 12000 ]; then
      fail "the program showed no frame within 10 minutes of its start"
      break
    fi
    sleep 0.05
  done
  kill -KILL $pid 2>/dev/null
  wait $pid 2>/dev/null
  start_kills=$((start_kills + 1))
}

check_after_kill() {
  local what=$1
  checks=$((checks + 1))
  local line
  line=$("$worker" check "$store")
  [ $? -eq 1 ] && fail "$what: data.json unreadable right after the kill: $line"
  next_start
  checks=$((checks + 1))
  line=$("$worker" check "$store")
  case $? in
    0) ;;
    1) fail "$what: after the next start: $line" ;;
    *) fail "$what: attachments missing after the next start: $line" ;;
  esac
  if ! echo "$line" | grep -q 'staging=0 old=0'; then
    leftovers=$((leftovers + 1))
    echo "soak: leftover after the next start ($what): $line"
    [ "${KAVELO_SOAK_STRICT:-0}" = 1 ] && fail "$what: leftover staging"
  fi
}

measure_ms() {
  local start end
  start=$(date +%s%N)
  "$worker" "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

# 3. Restores killed midway, alternating the two backups.
restore_ms=$(measure_ms restore "$store" "$work/b.zip" replace)
restore_ms=$((restore_ms * 11 / 10 + 1))
echo "soak: an uninterrupted restore takes about $((restore_ms * 10 / 11)) ms"
done_kills=0 n=0
while [ $done_kills -lt $restore_kills ]; do
  n=$((n + 1))
  backup="$work/a.zip"
  [ $((n % 2)) -eq 0 ] && backup="$work/b.zip"
  mode=replace
  [ $((n % 5)) -eq 0 ] && mode=merge
  if kill_during $restore_ms restore "$store" "$backup" $mode; then
    done_kills=$((done_kills + 1))
  else
    finished_early=$((finished_early + 1))
  fi
  check_after_kill "restore $n ($mode)"
  # A merged store grows: bring it back to one backup's size now and then.
  if [ $mode = merge ]; then "$worker" restore "$store" "$work/a.zip" replace >/dev/null 2>&1; fi
done

# 4. Exports killed midway.
export_ms=$(measure_ms export "$store" "$work/export/probe.zip")
export_ms=$((export_ms * 11 / 10 + 1))
rm -f "$work/export/probe.zip"
echo "soak: an uninterrupted export takes about $((export_ms * 10 / 11)) ms"
done_kills=0 n=0 partial_exports=0
while [ $done_kills -lt $export_kills ]; do
  n=$((n + 1))
  if kill_during $export_ms export "$store" "$work/export/backup.zip"; then
    done_kills=$((done_kills + 1))
  else
    finished_early=$((finished_early + 1))
  fi
  # A backup under the chosen name is always a whole one.
  if [ -e "$work/export/backup.zip" ]; then
    checks=$((checks + 1))
    python3 -c 'import sys, zipfile; sys.exit(0 if zipfile.ZipFile(sys.argv[1]).testzip() is None else 1)' \
      "$work/export/backup.zip" || fail "export $n: backup.zip is not a whole archive"
  fi
  others=$(find "$work/export" -mindepth 1 ! -name backup.zip | wc -l)
  partial_exports=$((partial_exports + others))
  find "$work/export" -mindepth 1 ! -name backup.zip -delete
  check_after_kill "export $n"
done

total=$((ui_rounds + restore_kills + export_kills))
echo "soak: kills=$total (kill loop $ui_rounds, restore $restore_kills, export $export_kills)" \
  "start-up kills=$start_kills runs that ended before their kill=$finished_early"
echo "soak: checks=$checks failures=$failures leftover staging after a start=$leftovers" \
  "partial export files left beside the target=$partial_exports"
[ $failures -eq 0 ]
