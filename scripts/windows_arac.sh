#!/usr/bin/env bash
# The Windows toolchain's libraries, built once per machine from Debian's source packages
# with MinGW-w64: Qt (qtbase, shared, Release), ICU, libzip (on MinGW's zlib) and GoogleTest.
#
#   windows_arac.sh yol     prints the toolchain's folder
#   windows_arac.sh hazir   succeeds when that folder is built
#   windows_arac.sh yap     builds it unless it is there (about 30 min on 8 cores)
#
# The folder's name carries a hash of this recipe, the project's CMake toolchain file and
# the versions of the packages used, so a changed recipe or an updated package builds anew
# and an unchanged one is reused. Its path is fixed (pkg-config files and ICU's scripts hold
# it): the libraries are installed into a staging folder beside it and renamed into place
# when all of them are built. KR_WINDOWS_ONBELLEK names another parent folder.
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
KAYNAK_PAKETLERI=(qt6-base-dev-tools libicu-dev libzip-dev libgtest-dev)
ARAC_PAKETLERI=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev)

surum() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1" 2>/dev/null || echo "$1=yok"; }

anahtar() {
  {
    cat "$KOK/scripts/windows_arac.sh" "$KOK/cmake/mingw-w64.cmake"
    for p in "${KAYNAK_PAKETLERI[@]}" "${ARAC_PAKETLERI[@]}"; do
      dpkg-query -W -f='${Package}=${Version}\n' "$p" 2>/dev/null || echo "$p=yok"
    done
  } | sha256sum | cut -c1-16
}

YOL=$ONBELLEK/mingw-$(anahtar)

case "${1:-}" in
  yol) echo "$YOL"; exit 0 ;;
  hazir) [ -d "$YOL" ] && [ ! -L "$YOL" ] && [ -f "$YOL/.tamam" ]; exit $? ;;
  yap) ;;
  *) echo "kullanım: $0 yol|hazir|yap" >&2; exit 2 ;;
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
istek=()
for p in "${KAYNAK_PAKETLERI[@]}"; do istek+=("$(surum "$p")"); done
apt-get source -qq "${istek[@]}" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true
kaynak() { find "$YAPIM/kaynak" -maxdepth 1 -type d -name "$1-*" | head -n1; }
QT_KAYNAK=$(kaynak qt6-base)
ICU_KAYNAK=$(kaynak icu)/source
ZIP_KAYNAK=$(kaynak libzip)
GTEST_KAYNAK=$(kaynak googletest)
for k in "$QT_KAYNAK" "$ICU_KAYNAK" "$ZIP_KAYNAK" "$GTEST_KAYNAK"; do
  [ -d "$k" ] || { echo "kaynak bulunamadı: $k" >&2; exit 1; }
done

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

# --- Qt: qtbase with Debian's own moc, rcc and uic as host tools --------------------------
# Debian's source lacks the tablet (wintab) headers; without OpenGL the Windows platform
# plugin needs the dynamic-GL features off as well.
adim "Qt (qtbase)"
kayitla qt cmake -S "$QT_KAYNAK" -B "$YAPIM/qt" "${CMAKE_CAPRAZ[@]}" -DBUILD_SHARED_LIBS=ON \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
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

# --- into place -----------------------------------------------------------------------------
adim "Yerine taşınıyor"
{
  echo "# built by scripts/windows_arac.sh in $(( ($(date +%s) - BASLA) / 60 )) min"
  for p in "${KAYNAK_PAKETLERI[@]}" "${ARAC_PAKETLERI[@]}"; do surum "$p"; echo; done
} >"$SAHNE$YOL/.tamam"
rm -rf "$YOL"
mv "$SAHNE$YOL" "$YOL"
rm -rf "$YAPIM"
adim "Windows araç takımı hazır: $YOL ($(du -sh "$YOL" | cut -f1))"
exit 0
}
