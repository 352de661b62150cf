#!/usr/bin/env bash
# Cross-builds the program's core (every library but the window) and its tools for Windows
# x86-64 with mingw-w64, into build-windows/:
#   1. the libraries it needs, from Debian 12's source packages, into a prefix outside the
#      clone: $KAVELO_WINDOWS_CACHE (default /var/cache/kavelo-windows)/<key>, where <key> is
#      the SHA-256 of this file's text down to the "project build" line below. A finished
#      prefix is reused as it is; change anything above that line and it is built afresh.
#   2. the project itself (tests included) with warnings as errors, through the root
#      CMakeLists.txt and cmake/mingw-w64-x86_64.cmake.
# Needs root for the first run (it adds a deb-src entry and runs apt-get update). Prints the
# prefix on its last line; scripts/test.sh runs the suites under Wine.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
self="$root/scripts/windows.sh"
jobs="$(nproc)"
started=$SECONDS

key="$(sed '/^# ==== project build ====/q' "$self" | sha256sum | cut -c1-16)"
cache="${KAVELO_WINDOWS_CACHE:-/var/cache/kavelo-windows}"
prefix="${KAVELO_WINDOWS_PREFIX:-$cache/$key}"
host=x86_64-w64-mingw32

deps_build() {
  local work="$prefix.work"
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$prefix/bin" "$prefix/.stamps" "$work/logs"

  # Sources: Debian 12's source packages (bookworm main), patches applied.
  local list=/etc/apt/sources.list.d/kavelo-windows-src.sources
  if [ ! -f "$list" ]; then
    printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' \
      'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' >"$list"
  fi
  if [ ! -f "$work/.sources" ]; then
    echo "windows.sh: fetching Debian's source packages"
    apt-get update -qq
    rm -rf "$work/src" && mkdir -p "$work/src"
    local p
    for p in zlib pcre2 libsodium libzip minizip icu curl nlohmann-json3 freetype libpng1.6 \
      libjpeg-turbo poppler leptonlib tesseract; do
      (cd "$work/src" && apt-get source --download-only -qq "$p" >"$work/logs/fetch-$p.log" 2>&1 &&
        dpkg-source -x --no-check ./"$p"_*.dsc >>"$work/logs/fetch-$p.log" 2>&1) ||
        { cat "$work/logs/fetch-$p.log"; return 1; } &
    done
    wait_all || return 1
    touch "$work/.sources"
  fi
  src="$work/src"
  build="$work/build"
  mkdir -p "$build"

  # A CMake toolchain for the dependencies, finding only what is in the prefix.
  cat >"$work/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH $prefix /usr/$host)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
EOF
  export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
  export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib
  export WINDRES=$host-windres RC=$host-windres

  # Independent chains run side by side; ICU (native build, then the cross build), poppler
  # and tesseract are the long ones, so they start as soon as what they need is there.
  run icu &
  (run pcre2 && run nlohmann_json) &
  run libsodium &
  (run zlib && {
    run minizip &
    (run libzip && run curl) &
    (run libjpeg && run libpng && {
      (run freetype && run iconv && run poppler) &
      (run leptonica && run tesseract) &
      wait_all
    }) &
    wait_all
  }) &
  wait_all || return 1
  touch "$prefix/.complete"
}

# Waits for every background job of this shell; fails if any failed.
wait_all() {
  local failed=0 pid
  for pid in $(jobs -p); do wait "$pid" || failed=1; done
  return $failed
}

# run NAME: builds one package (build_NAME) unless already built, logging to its own file.
run() {
  local name=$1 log="$prefix.work/logs/$1.log" t=$SECONDS
  if [ -f "$prefix/.stamps/$name" ]; then return 0; fi
  echo "windows.sh: $name: building (log: $log)"
  if ! (set -euxo pipefail; "build_$name") >"$log" 2>&1; then
    echo "windows.sh: $name: FAILED, end of its log:"
    tail -40 "$log"
    return 1
  fi
  touch "$prefix/.stamps/$name"
  echo "windows.sh: $name: done in $((SECONDS - t)) s ($((SECONDS - started)) s so far)"
}

srcdir() { find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -1; }

cmake_package() {
  local from=$1 to=$2
  shift 2
  rm -rf "$to"
  cmake -S "$from" -B "$to" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix.work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_PREFIX_PATH="$prefix" "$@"
  cmake --build "$to" --parallel "$jobs"
  cmake --install "$to"
}

configure_package() {
  "$@" --host=$host --prefix="$prefix" --enable-static --disable-shared \
    CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
  make -j"$jobs"
  make install
}

# Adds compiler flags to a pkg-config file's Cflags (static libraries whose headers would
# otherwise declare DLL imports).
pc_cflags() { sed -i "s|^Cflags:.*|& $2|" "$prefix/lib/pkgconfig/$1"; }

build_zlib() {
  # The +dfsg source has no Windows makefiles: its C files are compiled directly.
  local d o=$build/zlib
  d=$(srcdir zlib)
  rm -rf "$o" && mkdir -p "$o"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    $CC -O2 -c "$d/$f.c" -o "$o/$f.o"
  done
  rm -f "$prefix/lib/libz.a"
  $AR rcs "$prefix/lib/libz.a" "$o"/*.o
  cp "$d/zlib.h" "$d/zconf.h" "$prefix/include/"
  printf '%s\n' "prefix=$prefix" 'Name: zlib' 'Description: zlib' 'Version: 1.2.13' \
    "Libs: -L$prefix/lib -lz" "Cflags: -I$prefix/include" >"$prefix/lib/pkgconfig/zlib.pc"
}

build_minizip() {
  local d o=$build/minizip
  d=$(srcdir minizip)
  rm -rf "$o" && mkdir -p "$o" "$prefix/include/minizip"
  for f in ioapi zip unzip mztools iowin32; do
    $CC -O2 -I"$prefix/include" -c "$d/$f.c" -o "$o/$f.o"
  done
  rm -f "$prefix/lib/libminizip.a"
  $AR rcs "$prefix/lib/libminizip.a" "$o"/*.o
  cp "$d"/{ioapi,zip,unzip,mztools,iowin32,crypt}.h "$prefix/include/minizip/"
}

build_pcre2() {
  cmake_package "$(srcdir pcre2)" "$build/pcre2" -DPCRE2_BUILD_PCRE2GREP=OFF \
    -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_JIT=ON -DBUILD_STATIC_LIBS=ON
  pc_cflags libpcre2-8.pc -DPCRE2_STATIC
}

build_nlohmann_json() {
  cmake_package "$(srcdir nlohmann-json3)" "$build/nlohmann_json" -DJSON_BuildTests=OFF \
    -DJSON_Install=ON
}

build_libsodium() {
  # Its original tarball has no configure script: made with its autogen.
  local o=$build/libsodium
  rm -rf "$o" && cp -a "$(srcdir libsodium)" "$o"
  cd "$o"
  ./autogen.sh -s || ./autogen.sh
  configure_package ./configure --disable-ssp
  pc_cflags libsodium.pc -DSODIUM_STATIC
}

build_libzip() {
  cmake_package "$(srcdir libzip)" "$build/libzip" -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=ON \
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  pc_cflags libzip.pc -DZIP_STATIC
  sed -i 's|^Libs.private:.*|Libs.private: -lz -lbcrypt -ladvapi32|' "$prefix/lib/pkgconfig/libzip.pc"
}

build_icu() {
  # ICU's cross build needs its own tools built for this machine first.
  local d native=$build/icu-native cross=$build/icu-cross
  d=$(srcdir icu)/source
  rm -rf "$native" "$cross" && mkdir -p "$native" "$cross"
  (cd "$native" && CC=gcc CXX=g++ AR=ar RANLIB=ranlib "$d/configure" --disable-tests \
    --disable-samples --disable-extras --disable-icuio --disable-layoutex &&
    CC=gcc CXX=g++ make -j"$jobs")
  cd "$cross"
  "$d/configure" --host=$host --prefix="$prefix" --with-cross-build="$native" --enable-static \
    --disable-shared --disable-tests --disable-samples --disable-extras --disable-tools \
    --disable-layoutex --with-data-packaging=static
  make -j"$jobs"
  make install
  # Static ICU for mingw is named libsicu*.a; CMake's FindICU looks for the plain names.
  local l
  for l in uc in dt io; do
    if [ -f "$prefix/lib/libsicu$l.a" ]; then cp -f "$prefix/lib/libsicu$l.a" "$prefix/lib/libicu$l.a"; fi
  done
}

build_curl() {
  # HTTPS through Windows' own TLS (Schannel) and certificate store; no OpenSSL.
  cmake_package "$(srcdir curl)" "$build/curl" -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
    -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF \
    -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DCURL_ZLIB=ON -DCURL_DISABLE_LDAP=ON \
    -DENABLE_MANUAL=OFF -DCURL_STATICLIB=ON -DENABLE_UNICODE=ON -DCURL_CA_BUNDLE=none \
    -DCURL_CA_PATH=none
}

build_libjpeg() {
  cmake_package "$(srcdir libjpeg-turbo)" "$build/libjpeg" -DENABLE_SHARED=OFF \
    -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
}

build_libpng() {
  local o=$build/libpng
  rm -rf "$o" && mkdir -p "$o"
  cd "$o"
  configure_package "$(srcdir libpng1.6)/configure"
}

build_freetype() {
  cmake_package "$(srcdir freetype)" "$build/freetype" -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
}

build_iconv() {
  # mingw-w64 has no iconv; poppler's C++ wrapper only converts between UTF-8 and UTF-16,
  # which this small converter over Windows' own functions does.
  local o=$build/iconv
  rm -rf "$o" && mkdir -p "$o"
  cat >"$prefix/include/iconv.h" <<'EOF'
#pragma once
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
typedef void *iconv_t;
iconv_t iconv_open(const char *to_code, const char *from_code);
size_t iconv(iconv_t cd, char **in, size_t *in_left, char **out, size_t *out_left);
int iconv_close(iconv_t cd);
#ifdef __cplusplus
}
#endif
EOF
  cat >"$o/iconv.c" <<'EOF'
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include "iconv.h"

/* Encodings: 0 UTF-8, 1 UTF-16LE, 2 UTF-16BE. */
struct converter { int from, to; };

static int encoding(const char *name) {
  if (strcasecmp(name, "UTF-8") == 0 || strcasecmp(name, "UTF8") == 0) return 0;
  if (strcasecmp(name, "UTF-16LE") == 0) return 1;
  if (strcasecmp(name, "UTF-16BE") == 0 || strcasecmp(name, "UTF-16") == 0) return 2;
  return -1;
}

iconv_t iconv_open(const char *to_code, const char *from_code) {
  int to = encoding(to_code), from = encoding(from_code);
  if (to < 0 || from < 0) { errno = EINVAL; return (iconv_t)-1; }
  struct converter *c = malloc(sizeof *c);
  if (!c) { errno = ENOMEM; return (iconv_t)-1; }
  c->from = from;
  c->to = to;
  return c;
}

int iconv_close(iconv_t cd) { free(cd); return 0; }

/* Reads one code point; returns the bytes used, 0 if incomplete, -1 if invalid. */
static int read_point(int enc, const unsigned char *p, size_t n, uint32_t *cp) {
  if (enc == 0) {
    if (n < 1) return 0;
    if (p[0] < 0x80) { *cp = p[0]; return 1; }
    int len = (p[0] & 0xE0) == 0xC0 ? 2 : (p[0] & 0xF0) == 0xE0 ? 3 : (p[0] & 0xF8) == 0xF0 ? 4 : -1;
    if (len < 0) return -1;
    if (n < (size_t)len) return 0;
    uint32_t v = p[0] & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
      if ((p[i] & 0xC0) != 0x80) return -1;
      v = (v << 6) | (p[i] & 0x3F);
    }
    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return -1;
    *cp = v;
    return len;
  }
  if (n < 2) return 0;
  uint32_t u = enc == 1 ? (uint32_t)(p[0] | (p[1] << 8)) : (uint32_t)((p[0] << 8) | p[1]);
  if (u >= 0xDC00 && u <= 0xDFFF) return -1;
  if (u < 0xD800 || u > 0xDBFF) { *cp = u; return 2; }
  if (n < 4) return 0;
  uint32_t l = enc == 1 ? (uint32_t)(p[2] | (p[3] << 8)) : (uint32_t)((p[2] << 8) | p[3]);
  if (l < 0xDC00 || l > 0xDFFF) return -1;
  *cp = 0x10000 + ((u - 0xD800) << 10) + (l - 0xDC00);
  return 4;
}

static void put16(int enc, unsigned char *q, uint32_t u) {
  if (enc == 1) { q[0] = u & 0xFF; q[1] = u >> 8; } else { q[0] = u >> 8; q[1] = u & 0xFF; }
}

/* Writes one code point; returns the bytes written, 0 if there is no room. */
static int write_point(int enc, unsigned char *q, size_t n, uint32_t cp) {
  if (enc == 0) {
    int len = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    if (n < (size_t)len) return 0;
    if (len == 1) { q[0] = cp; return 1; }
    for (int i = len - 1; i > 0; --i) { q[i] = 0x80 | (cp & 0x3F); cp >>= 6; }
    q[0] = (len == 2 ? 0xC0 : len == 3 ? 0xE0 : 0xF0) | cp;
    return len;
  }
  if (cp < 0x10000) {
    if (n < 2) return 0;
    put16(enc, q, cp);
    return 2;
  }
  if (n < 4) return 0;
  cp -= 0x10000;
  put16(enc, q, 0xD800 + (cp >> 10));
  put16(enc, q + 2, 0xDC00 + (cp & 0x3FF));
  return 4;
}

size_t iconv(iconv_t cd, char **in, size_t *in_left, char **out, size_t *out_left) {
  struct converter *c = cd;
  if (!in || !*in) return 0;
  while (*in_left > 0) {
    uint32_t cp;
    int r = read_point(c->from, (const unsigned char *)*in, *in_left, &cp);
    if (r < 0) { errno = EILSEQ; return (size_t)-1; }
    if (r == 0) { errno = EINVAL; return (size_t)-1; }
    int w = write_point(c->to, (unsigned char *)*out, *out_left, cp);
    if (w == 0) { errno = E2BIG; return (size_t)-1; }
    *in += r;
    *in_left -= r;
    *out += w;
    *out_left -= w;
  }
  return 0;
}
EOF
  $CC -O2 -Wall -I"$prefix/include" -c "$o/iconv.c" -o "$o/iconv.o"
  rm -f "$prefix/lib/libiconv.a"
  $AR rcs "$prefix/lib/libiconv.a" "$o/iconv.o"
}

build_poppler() {
  cmake_package "$(srcdir poppler)" "$build/poppler" -DENABLE_CPP=ON -DENABLE_SPLASH=ON \
    -DENABLE_UTILS=OFF -DENABLE_GLIB=OFF -DENABLE_GOBJECT_INTROSPECTION=OFF -DENABLE_QT5=OFF \
    -DENABLE_QT6=OFF -DENABLE_LIBOPENJPEG=none -DENABLE_DCTDECODER=libjpeg -DENABLE_CMS=none \
    -DENABLE_LIBCURL=OFF -DENABLE_NSS3=OFF -DENABLE_GPGME=OFF -DENABLE_BOOST=OFF \
    -DENABLE_LIBTIFF=OFF -DBUILD_GTK_TESTS=OFF -DBUILD_QT5_TESTS=OFF -DBUILD_QT6_TESTS=OFF \
    -DBUILD_CPP_TESTS=OFF -DBUILD_MANUAL_TESTS=OFF -DENABLE_ZLIB=ON -DFONT_CONFIGURATION=win32 \
    -DIconv_INCLUDE_DIR="$prefix/include" -DIconv_LIBRARY="$prefix/lib/libiconv.a" \
    -DIconv_IS_BUILT_IN=OFF -DRUN_GPERF_IF_PRESENT=OFF -DENABLE_GLIB=OFF
  # Static libraries: the whole link line and the no-DLL-import define.
  cat >"$prefix/lib/pkgconfig/poppler-cpp.pc" <<EOF
Name: poppler-cpp
Description: poppler's C++ wrapper, static, with Splash
Version: 22.12.0
Libs: -L$prefix/lib -lpoppler-cpp -lpoppler -lfreetype -lpng16 -ljpeg -lz -liconv -lgdi32 -ladvapi32 -lshell32
Cflags: -I$prefix/include/poppler/cpp -I$prefix/include/poppler -DPOPPLER_CPP_STATIC_DEFINE
EOF
}

build_leptonica() {
  cmake_package "$(srcdir leptonlib)" "$build/leptonica" -DSW_BUILD=OFF -DBUILD_PROG=OFF \
    -DENABLE_GIF=OFF -DENABLE_TIFF=OFF -DENABLE_WEBP=OFF -DENABLE_OPENJPEG=OFF -DENABLE_ZLIB=ON \
    -DENABLE_PNG=ON -DENABLE_JPEG=ON
}

build_tesseract() {
  # tesseract.exe only (libraries static); mingw spells the sockets library ws2_32.
  local d=$build/tesseract-src
  rm -rf "$d" && cp -a "$(srcdir tesseract)" "$d"
  sed -i 's/set(LIB_Ws2_32 Ws2_32)/set(LIB_Ws2_32 ws2_32)/' "$d/CMakeLists.txt"
  cmake_package "$d" "$build/tesseract" -DSW_BUILD=OFF -DBUILD_TRAINING_TOOLS=OFF \
    -DBUILD_TESTS=OFF -DDISABLE_ARCHIVE=ON -DDISABLE_CURL=ON -DGRAPHICS_DISABLED=ON \
    -DENABLE_LTO=OFF -DOPENMP_BUILD=OFF -DLeptonica_DIR="$prefix/lib/cmake/leptonica"
  test -f "$prefix/bin/tesseract.exe"
}

if [ "${1:-}" = --prefix-only ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  echo "windows.sh: dependencies from the cache: $prefix"
else
  echo "windows.sh: building the dependencies into $prefix (Debian 12 sources, mingw-w64)"
  mkdir -p "$cache"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$prefix/.complete" ]; then deps_build; fi
  echo "windows.sh: dependencies ready in $((SECONDS - started)) s"
fi

# ==== project build ====
# Everything below may change without rebuilding the dependencies.
win="$root/build-windows"
# pkg-config sees the prefix alone, and the static libraries' whole link lines.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
cmake -S "$root" -B "$win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$prefix" -DKAVELO_WINDOWS_PREFIX="$prefix" -DPKG_CONFIG_ARGN=--static \
  -DKAVELO_WERROR=ON -DKAVELO_NATIVE_BUILD_DIR="${KAVELO_BUILD_DIR:-$root/build}" >/dev/null
cmake --build "$win" --parallel "${KAVELO_WINDOWS_JOBS:-$jobs}"
echo "windows.sh: built in $((SECONDS - started)) s"
echo "$prefix"
