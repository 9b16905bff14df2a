#!/usr/bin/env bash
# The Windows build, made here: builds the Windows toolchain once per machine (see
# scripts/windows_arac.sh and the README), cross-builds the program and the test programs
# with MinGW-w64, runs every test program under Wine (scripts/wine_sinama.py runs and counts
# them), checks that the program starts there, and assembles build-windows/VelmoraKiresta/
# (what a user gets) and its zip.
#
#   scripts/windows.sh          all of it
#   scripts/windows.sh arac     only the toolchain
#   scripts/windows.sh olcum    the build, then the notebook scan with simdjson against the
#                               same scan with the reference reader alone, under Wine
#
# KR_IS sets the number of parallel jobs; KR_WINDOWS_ONBELLEK the toolchain's parent folder.
set -euo pipefail
# One block, read whole before it runs (the toolchain build is long; the file may change).
{
cd "$(dirname "$0")/.."
KOK=$(pwd)
IS=${KR_IS:-$(nproc)}
CIKTI=$KOK/build-windows
HEDEF=x86_64-w64-mingw32

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# --- packages: the recipe's (the sources' versions, the cross tools) and our own ---------
# The recipe's list is the one the toolchain's key reads: installed here before the key is
# first read, so that it never changes after the first install.
read -r -a TARIF_PAKETLERI <<<"$(bash scripts/windows_arac.sh paketler)"
bash scripts/deps.sh derleme "${TARIF_PAKETLERI[@]}" python3 wine wine64 fonts-wine dpkg-dev zip

# --- the toolchain --------------------------------------------------------------------------
if ! bash scripts/windows_arac.sh hazir; then
  # apt-get source needs source entries beside the binary ones.
  if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    KAYNAK_LISTESI=/etc/apt/sources.list.d/velmora-kiresta-kaynak
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$KAYNAK_LISTESI.sources" >/dev/null
    else
      grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee "$KAYNAK_LISTESI.list" >/dev/null
    fi
    $SUDO apt-get update -qq
  fi
  echo "== Windows araç takımı derleniyor (makine başına bir kez; uzun sürer, README'ye bakın) =="
  nice -n 10 bash scripts/windows_arac.sh yap
fi
ARAC=$(bash scripts/windows_arac.sh yol)
case "${1:-}" in
  arac) exit 0 ;;
  "" | olcum) ;;
  *) echo "kullanım: $0 [arac|olcum]" >&2; exit 2 ;;
esac

# --- the program and the test programs --------------------------------------------------
echo "== Windows derlemesi ($ARAC) =="
# nlohmann JSON is headers only; a copy of Debian's headers and package file lies inside the
# build folder, so that the cross build never searches the build machine's /usr/include.
JSON=$CIKTI/nlohmann
rm -rf "$JSON"
mkdir -p "$JSON/include" "$JSON/share/cmake"
cp -r /usr/include/nlohmann "$JSON/include/"
cp -r /usr/share/cmake/nlohmann_json "$JSON/share/cmake/"

DERLEME=$CIKTI/derleme
cmake -S . -B "$DERLEME" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$KOK/cmake/mingw-w64.cmake" -DKR_MINGW_KOK="$ARAC" \
  -DCMAKE_PREFIX_PATH="$ARAC" -DICU_ROOT="$ARAC" -Dnlohmann_json_DIR="$JSON/share/cmake/nlohmann_json" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$(bash scripts/windows_arac.sh qt-cmake)" \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DKR_TESTS=ON -DKR_BENCH=ON >"$CIKTI/yapilandirma.log"
# The users' platform scans with simdjson as the native build does.
grep -q 'notebook scan with simdjson' "$CIKTI/yapilandirma.log" ||
  { echo "HATA: Windows derlemesi simdjson'ı bulamadı ($ARAC)" >&2; exit 1; }
cmake --build "$DERLEME" -j "$IS"

# --- Wine ---------------------------------------------------------------------------------
# A fresh prefix and a home of its own for every run: nothing of an earlier run (or of the
# build machine's home) is seen.
export WINEPREFIX=$CIKTI/wine
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree=;mshtml="
HOME_ESKI=$HOME
rm -rf "$WINEPREFIX" "$CIKTI/ev"
mkdir -p "$CIKTI/ev"
export HOME=$CIKTI/ev
echo "== Wine öneki hazırlanıyor =="
wineboot -i >/dev/null 2>&1
wineserver -w
# From here the server stays up for the whole run: none starts or stops between two programs.
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT

# Wine drops variables whose names start with QT_; WINEQT_X reaches the program as QT_X.
export WINEQT_QPA_PLATFORM=offscreen
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu
# The C++ runtime's DLLs, where the installed cross compiler keeps them.
GCC_DLL=$("$HEDEF-g++-posix" -print-file-name=libstdc++-6.dll)
[ -f "$GCC_DLL" ] || { echo "HATA: $HEDEF-g++-posix libstdc++-6.dll'yi bulamadı" >&2; exit 1; }
DLL_YOLLARI=("$ARAC/bin" "$ARAC/lib" "$(dirname "$GCC_DLL")" "/usr/$HEDEF/lib")
WINEPATH=$(IFS=';'; echo "${DLL_YOLLARI[*]}")
export WINEPATH

if [ "${1:-}" = olcum ]; then
  echo "== Ölçüm (Wine): tarama simdjson ile ve başvuru okuyucusuyla =="
  # The generated notebooks stay between runs; the check against the reference reader runs
  # on each before anything is timed.
  mkdir -p "$CIKTI/ornek"
  KR_ORNEK_DEFTER=$(winepath -w "$CIKTI/ornek") wine "$DERLEME/bin/bench_defter.exe" --en-cok 10000 \
    --benchmark_filter='^fikirler(_basvuru)?/(1000|10000)/(0|1)/' --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$(winepath -w "$CIKTI/olcum.json")" --benchmark_out_format=json
  python3 scripts/wine_sinama.py olcum "$CIKTI/olcum.json"
  wineserver -k || true
  exit 0
fi

echo "== Sınamalar (Wine) =="
# The test programs load Qt's Turkish texts as the program does: from a folder beside them.
mkdir -p "$DERLEME/bin/translations"
cp /usr/share/qt6/translations/qtbase_tr.qm "$DERLEME/bin/translations/"
# Every test program also writes its results as XML, so that the cases can be counted.
SONUC=$CIKTI/sonuc
rm -rf "$SONUC"
mkdir -p "$SONUC"
GTEST_OUTPUT="xml:$(winepath -w "$SONUC")\\"
export GTEST_OUTPUT
GUNLUKLER=$CIKTI/sinama_gunlukleri
rm -rf "$GUNLUKLER"
mkdir -p "$GUNLUKLER"
# The run, the one retry of programs that Wine could not start, and the count of the cases
# (scripts/wine_sinama.py); a failure fails the whole run after the rest is built.
python3 scripts/wine_sinama.py sina "$DERLEME" "$SONUC" "$GUNLUKLER" "$IS" || SINAMA_SONUCU=$?
unset GTEST_OUTPUT

# --- what a user gets ---------------------------------------------------------------------
echo "== Dağıtım klasörü =="
DAGITIM=$CIKTI/VelmoraKiresta
rm -rf "$DAGITIM" "$CIKTI/VelmoraKiresta.zip"
mkdir -p "$DAGITIM/platforms" "$DAGITIM/imageformats" "$DAGITIM/styles" "$DAGITIM/translations" \
  "$DAGITIM/docx" "$DAGITIM/kr"
cp "$DERLEME/bin/VelmoraKiresta.exe" "$DAGITIM/"
cp -r "$DERLEME/bin/kr/veri" "$DERLEME/bin/kr/simge" "$DAGITIM/kr/"
cp "$DERLEME/bin/docx/varsayilan.docx" "$DAGITIM/docx/"
cp /usr/share/qt6/translations/qtbase_tr.qm "$DAGITIM/translations/"
cp "$ARAC/plugins/platforms/qwindows.dll" "$ARAC/plugins/platforms/qoffscreen.dll" "$DAGITIM/platforms/"
cp "$ARAC"/plugins/imageformats/*.dll "$DAGITIM/imageformats/"
cp "$ARAC"/plugins/styles/*.dll "$DAGITIM/styles/"
# Qt's own paths (translations, plugins) point into this folder, not the one it was built for.
printf '[Paths]\nPrefix = .\n' >"$DAGITIM/qt.conf"

# The DLLs the program and the plugins import, followed through their own imports; what is
# not in the toolchain or MinGW's runtime is the system's.
dll_bul() {
  local ad=$1 y
  for y in "${DLL_YOLLARI[@]}"; do
    [ -f "$y/$ad" ] && { echo "$y/$ad"; return 0; }
  done
  return 1
}
bekleyen=("$DAGITIM/VelmoraKiresta.exe" "$DAGITIM"/platforms/*.dll "$DAGITIM"/imageformats/*.dll
  "$DAGITIM"/styles/*.dll)
declare -A goruldu=()
while [ ${#bekleyen[@]} -gt 0 ]; do
  dosya=${bekleyen[0]}
  bekleyen=("${bekleyen[@]:1}")
  while read -r ad; do
    [ -n "${goruldu[${ad,,}]:-}" ] && continue
    goruldu[${ad,,}]=1
    if yol=$(dll_bul "$ad"); then
      cp "$yol" "$DAGITIM/"
      bekleyen+=("$DAGITIM/$ad")
    fi
  done < <($HEDEF-objdump -p "$dosya" | sed -n 's/^\s*DLL Name: //p')
done
# Debian's MinGW runtime and the Release libraries keep their symbols: a user needs none.
find "$DAGITIM" \( -name '*.exe' -o -name '*.dll' \) -exec $HEDEF-strip --strip-unneeded {} +
(cd "$CIKTI" && zip -qr VelmoraKiresta.zip VelmoraKiresta)

# --- the program starts under Wine ------------------------------------------------------
echo "== Program Wine altında =="
YEREL=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')" 2>/dev/null)
BELGELER=$(winepath -u "$(wine cmd /c echo %USERPROFILE% 2>/dev/null | tr -d '\r')\\Documents" 2>/dev/null)
(cd /tmp && WINEPATH= wine "$DAGITIM/VelmoraKiresta.exe" --cik)
GUNLUK=$(find "$YEREL/VelmoraKiresta/gunluk" -name '*.log' -print -quit 2>/dev/null || true)
if [ -z "$GUNLUK" ]; then
  echo "HATA: günlük LOCALAPPDATA altında yazılmadı ($YEREL)" >&2
  exit 1
fi
echo "Günlük: $GUNLUK"
sed 's/^/  /' "$GUNLUK"
[ -d "$BELGELER/VELMORA/Fikir Defteri" ] && echo "Defter: $BELGELER/VELMORA/Fikir Defteri"
(cd /tmp && WINEPATH= wine "$DAGITIM/VelmoraKiresta.exe" --ekran-goruntusu "$(winepath -w "$CIKTI/ekran.png")")
[ -s "$CIKTI/ekran.png" ] || { echo "HATA: ekran görüntüsü yazılmadı" >&2; exit 1; }
echo "Ekran görüntüsü: $CIKTI/ekran.png"
wineserver -k || true
export HOME=$HOME_ESKI

echo "Dağıtım: $DAGITIM ve $CIKTI/VelmoraKiresta.zip"
if [ -n "${SINAMA_SONUCU:-}" ]; then
  echo "HATA: Windows sınamalarından bazıları geçmedi." >&2
  exit "$SINAMA_SONUCU"
fi
echo "Windows sınamaları geçti."
exit 0
}
