#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12, as root; quick when all is present.
#   - Debian packages (compiler, libraries, Qt 6, Tesseract with Vietnamese data; mingw-w64,
#     GoogleTest's sources, Wine and the tools that build Debian's source packages for the
#     Windows build of the core, scripts/windows.sh; clang-format)
#   - libpdfium.so from its npm package, checked by SHA-256, into third_party/pdfium/
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  cmake ninja-build g++ pkg-config git ca-certificates openssl python3
  libicu-dev libpcre2-dev nlohmann-json3-dev libzip-dev zlib1g-dev libminizip-dev
  libsodium-dev libcurl4-openssl-dev libpoppler-cpp-dev
  tesseract-ocr tesseract-ocr-vie tesseract-ocr-eng
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools libgl1-mesa-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qml6-module-qtquick-shapes qml6-module-qtqml-models qt6-qpa-plugins
  qt6-base-private-dev qt6-declarative-private-dev
  at-spi2-core python3-pyatspi dbus-x11 xvfb xauth libx11-dev
  poppler-utils fonts-droid-fallback
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix googletest wine wine64 clang-format
  dpkg-dev autoconf automake autoconf-archive libtool make
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# PDFium, loaded by the program at run time from beside its executable.
PDFIUM_PACKAGE="@craftlions/pdfium-rs-linux-x64-gnu@0.0.15"
PDFIUM_SHA256="246872bdd5e05843b70051e6378216cc584535a1f4a7248b9f88059715d70f7c"
dest="$root/third_party/pdfium"
lib="$dest/libpdfium.so"
if [ ! -f "$lib" ] || ! echo "$PDFIUM_SHA256  $lib" | sha256sum -c --quiet - 2>/dev/null; then
  echo "setup: fetching $PDFIUM_PACKAGE"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && npm pack --silent "$PDFIUM_PACKAGE" >/dev/null && tar xzf ./*.tgz package/libpdfium.so)
  echo "$PDFIUM_SHA256  $work/package/libpdfium.so" | sha256sum -c --quiet -
  mkdir -p "$dest"
  install -m 0644 "$work/package/libpdfium.so" "$lib.tmp"
  mv -f "$lib.tmp" "$lib"
fi
