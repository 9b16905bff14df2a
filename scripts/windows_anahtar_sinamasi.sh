#!/usr/bin/env bash
# Checks the Windows toolchain's key (scripts/windows_arac.sh's folder name) on copies of the
# recipe: an edit of comments or blank lines must keep the key, so that the built toolchain is
# still found, and a changed command, recipe version, CMake toolchain file or package source
# version must change it, so that a changed toolchain is built anew. Needs no toolchain: the
# package versions come from a stand-in dpkg-query.
set -euo pipefail
cd "$(dirname "$0")/.."
KOK=$(pwd)
GECICI=$(mktemp -d)
trap 'rm -rf "$GECICI"' EXIT

# Every package's source version is "1.0", or what SAHTE_SURUM gives for one package
# ("paket=sürüm"), so the key does not depend on what this machine has installed.
mkdir -p "$GECICI/bin"
cat >"$GECICI/bin/dpkg-query" <<'SON'
#!/usr/bin/env bash
paket=${!#}
if [ -n "${SAHTE_SURUM:-}" ] && [ "${SAHTE_SURUM%%=*}" = "$paket" ]; then
  printf '%s' "$SAHTE_SURUM"
else
  printf '%s=1.0' "$paket"
fi
SON
chmod +x "$GECICI/bin/dpkg-query"
export PATH=$GECICI/bin:$PATH
export KR_WINDOWS_ONBELLEK=$GECICI/onbellek

# Prints the folder for a copy of the recipe changed by a sed program on the script (and one
# on the CMake toolchain file).
yol() {
  local kopya
  kopya=$(mktemp -d "$GECICI/kopya.XXXX")
  mkdir -p "$kopya/scripts" "$kopya/cmake"
  sed -e "$1" scripts/windows_arac.sh >"$kopya/scripts/windows_arac.sh"
  sed -e "${2:-}" cmake/mingw-w64.cmake >"$kopya/cmake/mingw-w64.cmake"
  # An edit that misses its line would test nothing.
  if [ -n "$1$2" ] && cmp -s scripts/windows_arac.sh "$kopya/scripts/windows_arac.sh" &&
    cmp -s cmake/mingw-w64.cmake "$kopya/cmake/mingw-w64.cmake"; then
    echo "Windows anahtarı: düzenleme hiçbir şeyi değiştirmedi: $1 $2" >&2
    return 1
  fi
  bash "$kopya/scripts/windows_arac.sh" yol
}

ASIL=$(bash scripts/windows_arac.sh yol)
case "$ASIL" in
  "$KR_WINDOWS_ONBELLEK"/mingw-????????????????) ;;
  *) echo "Windows anahtarı: beklenmeyen klasör adı: $ASIL" >&2; exit 1 ;;
esac

hata=0
# what, the edit of windows_arac.sh, the edit of mingw-w64.cmake, whether the key stays
DURUMLAR=(
  "değişmemiş kopya|||ayni"
  "yeni bir yorum satırı|2i # Bir yorum daha.||ayni"
  "girintili bir yorum satırı|/^kur() /i\\    # girintili yorum||ayni"
  "var olan bir yorumun metni|s/^# The whole script is one block/# The script is one block/||ayni"
  "boş satırlar|/^HEDEF=/{x;p;p;x}||ayni"
  "bir yorum satırı silinmiş|/^# Raised by hand/d||ayni"
  "bir komutun bayrağı|s/-DFEATURE_sql=OFF/-DFEATURE_sql=ON/||farkli"
  "yeni bir komut satırı|/^HEDEF=/a\\export LC_ALL=C||farkli"
  "tarif sürümü|s/^TARIF_SURUMU=.*/TARIF_SURUMU=999/||farkli"
  "CMake araç dosyası||\$a\\set(CMAKE_C_STANDARD 11)|farkli"
)
for durum in "${DURUMLAR[@]}"; do
  IFS='|' read -r ad betik cmake_duzeltme beklenen <<<"$durum"
  yeni=$(yol "$betik" "$cmake_duzeltme") || { hata=1; continue; }
  if [ "$beklenen" = ayni ] && [ "$yeni" != "$ASIL" ]; then
    echo "Windows anahtarı: $ad anahtarı değiştirdi ($ASIL -> $yeni)" >&2
    hata=1
  elif [ "$beklenen" = farkli ] && [ "$yeni" = "$ASIL" ]; then
    echo "Windows anahtarı: $ad anahtarı değiştirmedi ($ASIL)" >&2
    hata=1
  fi
done

# The packages: a source version of a built package and of a cross tool changes the key.
for paket in qt6-base-dev-tools libtiff-dev g++-mingw-w64-x86-64-posix; do
  yeni=$(SAHTE_SURUM="$paket=2.0" bash scripts/windows_arac.sh yol)
  if [ "$yeni" = "$ASIL" ]; then
    echo "Windows anahtarı: $paket paketinin kaynak sürümü anahtarı değiştirmedi ($ASIL)" >&2
    hata=1
  fi
done

[ "$hata" -eq 0 ] || exit 1
echo "Windows araç takımının anahtarı: yorumlar ve boş satırlar değiştirmiyor; komutlar, tarif sürümü, CMake araç dosyası ve paket sürümleri değiştiriyor."
