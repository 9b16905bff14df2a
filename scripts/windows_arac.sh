#!/usr/bin/env bash
# The Windows toolchain's libraries, built once per machine from Debian's source packages
# with MinGW-w64: Qt (qtbase, shared, Release) with its extra image formats (qtimageformats,
# on libtiff and libwebp), ICU, libzip (on MinGW's zlib), simdjson, GoogleTest and Google
# Benchmark. How long it takes is stated once, in the README.
#
#   windows_arac.sh yol     prints the toolchain's folder
#   windows_arac.sh hazir   succeeds when that folder is built
#   windows_arac.sh paketler  prints the packages the recipe builds from and with, to be
#                           installed before the key is read
#   windows_arac.sh qt-cmake  prints the host Qt's CMake folder
#   windows_arac.sh yap     builds it unless it is there
#
# The folder's name carries a hash of this recipe's commands, the project's CMake toolchain
# file and the source versions of the packages used (see anahtar), so a changed recipe or an
# updated package builds anew and an unchanged one, or one whose comments changed, is reused
# (scripts/windows_anahtar_sinamasi.sh tests this). Its path is fixed (pkg-config files and
# ICU's scripts hold it): the libraries are installed into a staging folder beside it and
# renamed into place when all of them are built. KR_WINDOWS_ONBELLEK names another parent.
set -euo pipefail
# The whole script is one block, read before it runs: editing or updating the file during
# a build changes nothing in that build.
{
KOK=$(cd "$(dirname "$0")/.." && pwd)

if [ -n "${KR_WINDOWS_ONBELLEK:-}" ]; then
  ONBELLEK=$KR_WINDOWS_ONBELLEK
elif [ "$(id -u)" -eq 0 ]; then
  ONBELLEK=/var/cache/velmora-kiresta
else
  ONBELLEK=${XDG_CACHE_HOME:-$HOME/.cache}/velmora-kiresta
fi

HEDEF=x86_64-w64-mingw32
# The packages whose sources are built (through an installed binary package of each, so that
# the Windows libraries match the ones the native build and Debian's Qt tools come from) and
# the cross tools they are built with.
KAYNAK_PAKETLERI=(qt6-base-dev-tools qt6-image-formats-plugins libicu-dev libzip-dev libsimdjson-dev
  libtiff-dev libwebp-dev libgtest-dev libbenchmark-dev)
ARAC_PAKETLERI=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev)

surum() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1" 2>/dev/null || echo "$1=yok"; }

# The host Qt's CMake packages (Qt's host tools are found through them), where the installed
# qt6-base-dev put them.
# The list is read whole before it is searched: under pipefail a reader that leaves at its
# first match would kill dpkg-query with SIGPIPE and fail the lookup at random.
qt_cmake() {
  local liste dosya
  liste=$(dpkg-query -L qt6-base-dev 2>/dev/null) &&
    dosya=$(grep -m1 '/cmake/Qt6/Qt6Config\.cmake$' <<<"$liste") ||
    { echo "qt6-base-dev kurulu değil: Qt'nin CMake paketleri bulunamadı" >&2; return 1; }
  dirname "$(dirname "$dosya")"
}

# Raised by hand whenever a change of the recipe must build the toolchain anew even though
# its commands read the same (a flag a package's own build reads from the environment, say).
TARIF_SURUMU=1

# The key of the toolchain's folder: the recipe's commands (this script without its comment
# lines and blank lines, so that a comment changes nothing), the recipe version, the CMake
# toolchain file, and the source version of every package built from or built with, as
# surum() reads it before anything is built (a rebuilt binary of the same source keeps it).
anahtar() {
  {
    echo "tarif $TARIF_SURUMU"
    grep -v -E '^[[:space:]]*(#|$)' "$KOK/scripts/windows_arac.sh"
    cat "$KOK/cmake/mingw-w64.cmake"
    for p in "${KAYNAK_PAKETLERI[@]}" "${ARAC_PAKETLERI[@]}"; do surum "$p"; echo; done
  } | sha256sum | cut -c1-16
}

YOL=$ONBELLEK/mingw-$(anahtar)

case "${1:-}" in
  yol) echo "$YOL"; exit 0 ;;
  hazir) [ -d "$YOL" ] && [ ! -L "$YOL" ] && [ -f "$YOL/.tamam" ]; exit $? ;;
  paketler) echo "${KAYNAK_PAKETLERI[*]} ${ARAC_PAKETLERI[*]}"; exit 0 ;;
  qt-cmake) qt_cmake; exit $? ;;
  yap) ;;
  *) echo "kullanım: $0 yol|hazir|paketler|qt-cmake|yap" >&2; exit 2 ;;
esac

if [ -f "$YOL/.tamam" ]; then
  echo "Windows araç takımı hazır: $YOL"
  exit 0
fi

mkdir -p "$ONBELLEK"
# One build at a time per machine; a second caller waits and then finds it built.
exec 9>"$ONBELLEK/.kilit"
flock 9
if [ -f "$YOL/.tamam" ]; then
  echo "Windows araç takımı hazır: $YOL"
  exit 0
fi

YAPIM=$ONBELLEK/.yapim-$(basename "$YOL")
SAHNE=$YAPIM/sahne
rm -rf "$YAPIM"
mkdir -p "$YAPIM/kaynak" "$SAHNE"
IS=${KR_IS:-$(nproc)}
BASLA=$(date +%s)
adim() { echo "== [$(( ($(date +%s) - BASLA) / 60 )) dk] $* =="; }
# Runs a step with its output in a log of its own; a failure shows the log's end.
kayitla() {
  local kayit=$YAPIM/$1.log
  shift
  "$@" >>"$kayit" 2>&1 || { tail -n 40 "$kayit"; echo "başarısız: $* (kayıt: $kayit)" >&2; exit 1; }
}

# --- the sources ------------------------------------------------------------------------
adim "Kaynak paketleri"
cd "$YAPIM/kaynak"
# The installed package's own source version first. A security update's source can be
# missing from a mirror for a while: then the newest version the archive still has is taken,
# and the folder's record says which.
kaynak_getir() {
  local istek ad v
  istek=$(surum "$1")
  ad=${istek%%=*}
  if apt-get source -qq "$istek" >>"$YAPIM/kaynak.log" 2>&1; then
    echo "$istek" >>"$YAPIM/kaynaklar"
    return 0
  fi
  for v in $(apt-cache showsrc "$ad" | sed -n 's/^Version: //p' | sort -u -r -V); do
    [ "$ad=$v" = "$istek" ] && continue
    if apt-get source -qq "$ad=$v" >>"$YAPIM/kaynak.log" 2>&1; then
      echo "$ad=$v (yerine: $istek)" >>"$YAPIM/kaynaklar"
      return 0
    fi
  done
  tail -n 20 "$YAPIM/kaynak.log"
  echo "kaynak indirilemedi: $istek" >&2
  exit 1
}
: >"$YAPIM/kaynaklar"
for p in "${KAYNAK_PAKETLERI[@]}"; do kaynak_getir "$p"; done
# find stops at its first match itself: a head that leaves early would fail the pipe.
kaynak() { find "$YAPIM/kaynak" -maxdepth 1 -type d -name "$1-[0-9]*" -print -quit; }
QT_KAYNAK=$(kaynak qt6-base)
QTRESIM_KAYNAK=$(kaynak qt6-imageformats)
ICU_KAYNAK=$(kaynak icu)/source
ZIP_KAYNAK=$(kaynak libzip)
SIMDJSON_KAYNAK=$(kaynak simdjson)
TIFF_KAYNAK=$(kaynak tiff)
WEBP_KAYNAK=$(kaynak libwebp)
GTEST_KAYNAK=$(kaynak googletest)
BENCH_KAYNAK=$(kaynak benchmark)
for k in "$QT_KAYNAK" "$QTRESIM_KAYNAK" "$ICU_KAYNAK" "$ZIP_KAYNAK" "$SIMDJSON_KAYNAK" "$TIFF_KAYNAK" \
  "$WEBP_KAYNAK" "$GTEST_KAYNAK" "$BENCH_KAYNAK"; do
  [ -d "$k" ] || { echo "kaynak bulunamadı: $k" >&2; exit 1; }
done

QT_CMAKE=$(qt_cmake)
CMAKE_CAPRAZ=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$KOK/cmake/mingw-w64.cmake"
  -DKR_MINGW_KOK="$SAHNE$YOL" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$YOL")
kur() { DESTDIR=$SAHNE cmake --install "$1"; }

# --- ICU: a native build of the same version gives the tools the cross build runs ------
adim "ICU (yerel, araçlar için)"
mkdir -p "$YAPIM/icu-yerel" && cd "$YAPIM/icu-yerel"
kayitla icu-yerel "$ICU_KAYNAK/configure" --disable-tests --disable-samples --disable-extras
kayitla icu-yerel make -j "$IS"

adim "ICU (Windows)"
mkdir -p "$YAPIM/icu-win" && cd "$YAPIM/icu-win"
kayitla icu-win env CC=$HEDEF-gcc-posix CXX=$HEDEF-g++-posix CFLAGS=-O2 CXXFLAGS=-O2 \
  "$ICU_KAYNAK/configure" --host=$HEDEF --with-cross-build="$YAPIM/icu-yerel" \
  --prefix="$YOL" --enable-shared --disable-static --disable-tests --disable-samples \
  --disable-extras --with-data-packaging=library
kayitla icu-win make -j "$IS"
kayitla icu-win make install DESTDIR="$SAHNE"

# --- libzip on MinGW's zlib ---------------------------------------------------------------
adim "libzip"
kayitla zip cmake -S "$ZIP_KAYNAK" -B "$YAPIM/zip" "${CMAKE_CAPRAZ[@]}" -DBUILD_SHARED_LIBS=ON \
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_COMMONCRYPTO=OFF \
  -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=ON \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
kayitla zip cmake --build "$YAPIM/zip" -j "$IS"
kayitla zip kur "$YAPIM/zip"

# --- GoogleTest (static, so that test programs need no extra DLL) --------------------------
adim "GoogleTest"
kayitla gtest cmake -S "$GTEST_KAYNAK" -B "$YAPIM/gtest" "${CMAKE_CAPRAZ[@]}" -DBUILD_SHARED_LIBS=OFF \
  -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
kayitla gtest cmake --build "$YAPIM/gtest" -j "$IS"
kayitla gtest kur "$YAPIM/gtest"

# --- simdjson (static): the notebook scan's first parser, as in the native build ---------
adim "simdjson"
kayitla simdjson cmake -S "$SIMDJSON_KAYNAK" -B "$YAPIM/simdjson" "${CMAKE_CAPRAZ[@]}" -DBUILD_SHARED_LIBS=OFF \
  -DSIMDJSON_DEVELOPER_MODE=OFF
kayitla simdjson cmake --build "$YAPIM/simdjson" -j "$IS"
kayitla simdjson kur "$YAPIM/simdjson"

# --- Google Benchmark (static), for the benchmarks under Wine -------------------------------
# Without the source's git history its version comes from the package, as Debian's build does.
adim "Google Benchmark"
kayitla bench cmake -S "$BENCH_KAYNAK" -B "$YAPIM/bench" "${CMAKE_CAPRAZ[@]}" -DBUILD_SHARED_LIBS=OFF \
  -DGIT_VERSION="$(basename "$BENCH_KAYNAK" | sed 's/^benchmark-//')" -DBENCHMARK_ENABLE_TESTING=OFF \
  -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON \
  -DHAVE_STD_REGEX=ON -DHAVE_STEADY_CLOCK=ON
kayitla bench cmake --build "$YAPIM/bench" -j "$IS"
kayitla bench kur "$YAPIM/bench"

# --- libtiff and libwebp (shared), the TIFF and WebP plugins' libraries ----------------------
# Debian's sources with their security patches, not the older copies bundled with Qt.
adim "libtiff"
kayitla tiff cmake -S "$TIFF_KAYNAK" -B "$YAPIM/tiff" "${CMAKE_CAPRAZ[@]}" -DBUILD_SHARED_LIBS=ON \
  -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dsphinx=OFF -Dcxx=OFF \
  -Dzlib=ON -Djpeg=OFF -Dold-jpeg=OFF -Djbig=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Dlerc=OFF \
  -Dlibdeflate=OFF
kayitla tiff cmake --build "$YAPIM/tiff" -j "$IS"
kayitla tiff kur "$YAPIM/tiff"

adim "libwebp"
kayitla webp cmake -S "$WEBP_KAYNAK" -B "$YAPIM/webp" "${CMAKE_CAPRAZ[@]}" -DBUILD_SHARED_LIBS=ON \
  -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF \
  -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
  -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_LIBWEBPMUX=ON
kayitla webp cmake --build "$YAPIM/webp" -j "$IS"
kayitla webp kur "$YAPIM/webp"

# --- Qt: qtbase with Debian's own moc, rcc and uic as host tools --------------------------
# Debian's source lacks the tablet (wintab) headers; without OpenGL the Windows platform
# plugin needs the dynamic-GL features off as well.
adim "Qt (qtbase)"
kayitla qt cmake -S "$QT_KAYNAK" -B "$YAPIM/qt" "${CMAKE_CAPRAZ[@]}" -DBUILD_SHARED_LIBS=ON \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$QT_CMAKE" \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_opengl_dynamic=OFF -DFEATURE_dynamicgl=OFF \
  -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF \
  -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_network=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_icu=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
  -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_doubleconversion=OFF
kayitla qt cmake --build "$YAPIM/qt" -j "$IS"
kayitla qt kur "$YAPIM/qt"

# --- qtimageformats: TIFF, WebP and the other extra formats, on the libraries above ---------
# Qt's own copies of libtiff and libwebp stay unused; MNG and JPEG 2000 have no library here.
# libwebp's CMake package makes Threads::Threads in a sub-folder's scope, which Qt then fails
# to promote to global: Qt's own search (the libraries and headers) finds libwebp instead.
adim "Qt (qtimageformats)"
kayitla qtresim cmake -S "$QTRESIM_KAYNAK" -B "$YAPIM/qtresim" "${CMAKE_CAPRAZ[@]}" \
  -DQt6_DIR="$SAHNE$YOL/lib/cmake/Qt6" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$QT_CMAKE" \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_tiff=ON -DFEATURE_system_tiff=ON -DFEATURE_webp=ON -DFEATURE_system_webp=ON \
  -DFEATURE_jasper=OFF -DFEATURE_mng=OFF -DCMAKE_DISABLE_FIND_PACKAGE_WebP=ON
kayitla qtresim cmake --build "$YAPIM/qtresim" -j "$IS"
kayitla qtresim kur "$YAPIM/qtresim"
for eklenti in qtiff qwebp; do
  [ -f "$SAHNE$YOL/plugins/imageformats/$eklenti.dll" ] ||
    { echo "eklenti yapılmadı: $eklenti.dll" >&2; exit 1; }
done

# --- into place -----------------------------------------------------------------------------
adim "Yerine taşınıyor"
{
  echo "# built by scripts/windows_arac.sh in $(( ($(date +%s) - BASLA) / 60 )) min"
  cat "$YAPIM/kaynaklar"
  for p in "${ARAC_PAKETLERI[@]}"; do surum "$p"; echo; done
} >"$SAHNE$YOL/.tamam"
rm -rf "$YOL"
mv "$SAHNE$YOL" "$YOL"
rm -rf "$YAPIM"
adim "Windows araç takımı hazır: $YOL ($(du -sh "$YOL" | cut -f1))"
exit 0
}
