#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in a build folder of their own (every
# library compiled for coverage, AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# each for the given number of seconds, all at once. The corpus of each target is kept in
# that folder between runs; a crash leaves its input in <build>/crashes/ and fails the script.
#
#   scripts/fuzz.sh [seconds per target, default 60]
#   KAVELO_FUZZ_BUILD_DIR   build folder (default build-fuzz)
#   KAVELO_FUZZ_TARGETS     the targets to run (default all four)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="${KAVELO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
targets=(${KAVELO_FUZZ_TARGETS:-fuzz_data_file fuzz_backup_values fuzz_docx_text fuzz_release_manifest})

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DKAVELO_FUZZ=ON >/dev/null
cmake --build "$build" --parallel "${KAVELO_FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"

# A few valid inputs to start from, so that every target reaches its deeper paths at once.
seed() {
  local dir="$build/corpus/$1"
  mkdir -p "$dir"
  shift
  local i=0
  for text in "$@"; do
    printf '%s' "$text" >"$dir/seed-$i"
    i=$((i + 1))
  done
}
doc='{"id":"doc_1","code":"12/QĐ-UBND","title":"Quyết định \"A\"\n","type":"Quyết định","field":"","issuer":"UBND","signer":"","position":"","date":"2024-03-05","note":"\u0001","starred":true,"frequent":false,"hasFile":true,"fileName":"a.pdf","fileType":null,"updatedAt":"t"}'
seed fuzz_data_file \
  '{"docs":[],"trash":[],"types":[],"fields":[],"relations":[]}' \
  "{\"docs\":[$doc],\"trash\":[[\"d2\",\"c\",\"t\"]],\"types\":[\"Công văn\"],\"fields\":[],\"relations\":[{\"id\":\"r\",\"from\":\"a\",\"to\":\"b\",\"type\":\"basis\",\"createdAt\":\"c\"}]}"
seed fuzz_backup_values \
  "[$doc,{\"title\":\"x\",\"fileData\":\"data:text/plain;base64,YQ==\"}]" \
  '[{"id":"r","from":"a","to":"b","type":"basis","createdAt":"c"},["r2","a","b"]]' \
  '{"format":"kvl-zip","version":1,"files":[{"docId":"d","path":"files/d.pdf","size":1,"sha256":"00"}]}'
seed fuzz_docx_text \
  '<?xml version="1.0"?><w:document><w:body><w:p><w:r><w:t>Số: 12&amp;lt;&quot;</w:t><w:tab/><w:br/></w:r></w:p><w:instrText>PAGE</w:instrText></w:body></w:document>'
seed fuzz_release_manifest \
  '{"version":"2.1.0","notes":"Sửa lỗi","pub_date":"2024-06-10T07:05:09Z","platforms":{"windows-x86_64":{"url":"https://example.invalid/kavelo-2.1.0.msi","signature":"c2ln"}}}'

mkdir -p "$build/crashes" "$build/logs"
pids=()
for t in "${targets[@]}"; do
  "$build/bin/$t" "$build/corpus/$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz: $t ${seconds}s runs=$runs $status"
  if [ "$status" = FAILED ]; then tail -n 40 "$build/logs/$t.log"; fi
done
exit "$failed"
