#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test, checks that the Windows sources compile, builds the Windows program and
# runs its tests under Wine when the machine has the Windows toolchain (scripts/windows.sh),
# and fuzzes the JSON and idea-file readers for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
KOK=$(pwd)

bash scripts/deps.sh derleme sinama

echo "== Kaynak denetimi =="
# QLatin1String reads its bytes as Latin-1: a Turkish letter in one is a wrong text.
if grep -rnP 'QLatin1(String|StringView|Char)\(\"[^"]*[^\x00-\x7F]' kr kurulum docx ./*.cpp; then
  echo "Türkçe harf QLatin1 içinde: QStringLiteral kullanın."
  exit 1
fi

IS=${KR_IS:-$(nproc)}
DERLEME=${KR_TEST_DERLEME:-build-test}

echo "== Derleme (sanitizer'lı) =="
cmake -S . -B "$DERLEME" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKR_SANITIZE=ON -DKR_TESTS=ON -DKR_BENCH=ON
cmake --build "$DERLEME" -j "$IS"

echo "== Sınamalar =="
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$KOK/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$DERLEME" --output-on-failure -j "$IS"

echo "== Duman sınaması (--duman) =="
# The program's own end-to-end check, run as a user would from another folder, under the
# same sanitizer and leak settings as the tests.
PROGRAM="$(cd "$DERLEME" && pwd)/bin/VelmoraKiresta"
DUMAN_KLASORU=$(mktemp -d)
if ( cd "$DUMAN_KLASORU" && "$PROGRAM" --duman rapor.json ); then
  rm -rf "$DUMAN_KLASORU"
else
  echo "Duman sınaması geçmedi. Rapor:"
  cat "$DUMAN_KLASORU/rapor.json" 2>/dev/null || echo "(rapor yazılmadı)"
  echo
  exit 1
fi

echo "== Windows kaynakları (MinGW-w64 sözdizimi denetimi) =="
bash scripts/windows_denetimi.sh "$DERLEME/generated"

echo "== Windows derlemesi ve sınamaları (Wine) =="
# The toolchain takes half an hour to build: it is used when this machine has it, and never
# built here.
if bash scripts/windows_arac.sh hazir; then
  bash scripts/windows.sh
else
  echo "Windows sınamaları ATLANDI: bu makinede Windows araç takımı yok ($(bash scripts/windows_arac.sh yol))."
  echo "Bir kez kurmak için (8 çekirdekte bir saate yakın): scripts/windows.sh arac"
fi

echo "== Bulanıklaştırma (libFuzzer) =="
bash scripts/bulanik.sh "${KR_BULANIK_SN:-30}"

echo "Tüm sınamalar geçti."
