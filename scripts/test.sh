#!/usr/bin/env bash
# Builds everything and runs every test, in four builds:
#   1. build/ (or $KAVELO_BUILD_DIR): the program and every suite, after a check that every
#      C++ file is formatted as .clang-format says;
#   1b. build-fuzz/: the libFuzzer targets of tests/fuzz, built with clang, each run briefly;
#   2. build-asan/: the same with AddressSanitizer and UndefinedBehaviorSanitizer: the core,
#      controller and UI suites under them (any fault or leak fails; Qt's own leaks are
#      suppressed in tests/sanitizers/lsan.supp; the timed end-to-end checks are left out);
#   3. build-windows/: the core libraries, the tools and their suites cross-built for Windows
#      x86-64 with mingw-w64 (scripts/windows.sh) and run under Wine.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
# Each CTest run's output is kept here, to add up the counts at the end.
counts="$(mktemp -d)"
trap 'rm -rf "$counts"' EXIT

step_start=0
step() {
  step_start=$SECONDS
  echo "== test.sh: $1"
}
step_done() { echo "== test.sh: $1 took $((SECONDS - step_start)) s"; }

step "native build and tests"
"$root/scripts/build.sh"
# Every C++ file as the project's .clang-format writes it (set-up installs clang-format).
"$root/scripts/check_format.sh"
(cd "${KAVELO_BUILD_DIR:-$root/build}" && ctest --output-on-failure --parallel "$jobs" --timeout 600) | tee "$counts/native"
step_done "native build and tests"

step "fuzz targets"
# A short bounded run of each target (all at once) in their own clang build.
KAVELO_FUZZ_BUILD_DIR="$root/build-fuzz" "$root/scripts/fuzz.sh" "${KAVELO_CI_FUZZ_SECONDS:-20}"
step_done "fuzz targets"

step "sanitizer build and tests"
asan="$root/build-asan"
cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVELO_WITH_ASAN=ON >/dev/null
cmake --build "$asan" --parallel "$jobs"
# Left out under the sanitizers, which make the program several times slower:
#   - the end-to-end checks of the real program (ProgramExit, the KillLoop rounds, WindowRoad
#     and the AT-SPI check), whose waits, rounds and toasts are timed for its normal speed;
#   - one category-page test: at that speed Qt's DelegateModel warns ("DelegateModel::cancel:
#     index out range") when the filtered list shrinks while a delegate is still being
#     made, and any QML warning fails a UI test.
asan_skip='^(ProgramExit|KillLoop|Files/WindowRoad)\.|^atspi_add_document$|^CategoryPage\.PickingAnEntryShowsTheOverviewFilteredToIt$'
(
  # Stop at the first fault of either sanitizer, with its stack; leaks are checked at exit.
  # The slow unwinder gives whole stacks through Qt (built without frame pointers), so that
  # the suppressions name Qt's own functions rather than whole libraries.
  export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
  # Tesseract (not instrumented) on one thread: its spinning OpenMP threads starve among
  # eight sanitized suites and hit the OCR time limit.
  export OMP_THREAD_LIMIT=1
  cd "$asan" && ctest --output-on-failure --parallel "$jobs" --timeout 900 -E "$asan_skip" | tee "$counts/asan"
)
step_done "sanitizer build and tests"

step "Windows build and tests under Wine"
# The core and its tools for Windows (scripts/windows.sh: the libraries from Debian's sources,
# cached outside the clone), then every core suite under Wine.
"$root/scripts/windows.sh"
win="$root/build-windows"
(
  # A Wine prefix of this run's own; console programs only, so no display.
  wine_home="$(mktemp -d)"
  export WINEPREFIX="$wine_home/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  wineserver=/usr/lib/wine/wineserver
  trap '"$wineserver" -k >/dev/null 2>&1 || true; rm -rf "$wine_home"' EXIT
  # One Wine server for the whole run, so that each test's start is quick, and Wine's own
  # services started once here: started by a test, they would hold its output pipe open.
  mkdir -p "$WINEPREFIX"
  "$wineserver" -p
  /usr/lib/wine/wine64 wineboot -i </dev/null >"$wine_home/wineboot.log" 2>&1 || { cat "$wine_home/wineboot.log"; exit 1; }
  # Kept to the native runs, each for a reason of the system or of Wine:
  #   - symbolic links, which Wine cannot create ("Function not implemented");
  #   - POSIX mode bits and owner-only files (Windows folders have ACLs), and folder times,
  #     which Wine cannot set;
  #   - hard-link counts, which mingw's standard library reports as 1 for every file;
  #   - error texts compared with strerror's English ("Is a directory", "File exists"),
  #     which the Windows build words as the system does;
  #   - fake OCR programs written as shell scripts, and PDFium itself, which has no Windows
  #     build here. Scanned PDFs on Windows are read through poppler's renderer, which the
  #     real-OCR checks (ExtractText.RealOcrOfScannedPdf, windows_recognize_scanned-pdf) use.
  windows_posix_only=(
    'OutputFile\.NeverOpensAnExistingNameOrALink' 'OutputFile\.ReplacesWhateverIsAtTheNameAndNeverWritesThroughALink'
    'RenameOver\.ReplacesALinkAtTheTargetNotItsTarget' 'SaveData\.NeverWritesThroughALinkPlantedInTheFolder'
    'RecoverInterruptedRestore\.JournalsNeverLeadThroughLinks' 'OcrPdfPages\.PageImageFolderMustBeOurOwnFolder'
    'OutputFile\.AccessGivesTheFileItsMode' 'SigningTool\.CommandLineMakesKeysAndSignsFiles'
    'RecoverInterruptedRestore\.PutsTheSetAsideAttachmentsBack' 'ImportBackup\.FailedSaveUndoesTheAttachments'
    'KeepCopyAs\.MakesAHardLinkThatKeepsTheOldContentAfterAReplace' 'ImportBackup\.BadFilesLeaveTheStoreAsItWas'
    'ImportBackup\.RefusesARestoreThatWouldFillTheDisk'
    'OutputFile\.FailuresAreTheSystemsMessage' 'InputFile\.ReadsInOrderAndAtOffsets'
    'WriteBackup\.FailureLeavesTheTargetAsItWas'
    'FindTesseract\.(TesseractVariableFirstWithBundledLanguageData|BareNameThroughPathOnly|LanguageChoice)'
    'FindTesseract\.LanguageListThatCannotStart' 'RunTesseract\.(ArgumentsAndOutput|Failures)'
    'OcrImageFile\.KeepsTheBetterText' 'BindPdfium\.LibraryBesideTheExecutable'
    'OcrPdfPages\.(PageImagesAtFixedWidth|PositionsNameTheImagesAndFailuresLeaveNothing|AbsurdPageSizeIsRefused)'
    'OcrPdfPages\.ConcurrentPagesKeepOrderAndTheFirstError'
    'ExtractText\.(ThinLayerTakesHeaderLinesFromOcr|ScannedPdfPages|PdfFailures|ImageThroughTheOcrProgram)'
    'LocateTesseract\.RemembersTheFirstSuccess' 'Renderers/ScannedPdf\.PagesAtTheOcrWidth/.*'
    # PDFium has no Windows build here: its half of the renderer pairs.
    'Renderers/.*/Pdfium'
    # The stamped test page is a PDF whose text uses a font it does not embed; under Wine it
    # renders unreadably (no matching system font), so its check stays native.
    'Renderers/StampedScan\.NameUnderTheStampIsRead/.*'
  )
  posix_only="^($(IFS='|'; echo "${windows_posix_only[*]}"))"
  # Fewer at once than natively: Wine's one server for the run is the narrow point. Now and
  # then (about one run in eight here) Wine keeps a finished test's output open, so that CTest
  # waits for it: the time limit, far above any test's own time, ends such a wait, and a test
  # that failed so is run once more.
  cd "$win" && ctest --output-on-failure --parallel 6 --timeout 180 --repeat until-pass:2 -E "$posix_only" |
    tee "$counts/windows"
)
step_done "Windows build and tests under Wine"

# One closing line for the three CTest runs together.
total=0
for f in "$counts"/*; do
  n=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9][0-9]*\).*/\1/p' "$f" | tail -1)
  total=$((total + ${n:-0}))
done
echo "$total passed, 0 failed"
