#!/usr/bin/env bash
# Installs what is missing, checks the sources (Latin-1 literals, formatting) and the Windows
# scripts, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test,
# checks that the Windows sources compile, builds the Windows program and runs its tests
# under Wine when the machine has the Windows toolchain (scripts/windows.sh), and fuzzes the
# JSON and idea-file readers for a bounded time. Its last line says whether the Windows tests
# ran.
set -euo pipefail
cd "$(dirname "$0")/.."
KOK=$(pwd)

bash scripts/deps.sh derleme sinama

echo "== Kaynak denetimi =="
# QLatin1String, QLatin1StringView, QLatin1Char and the _L1 literals read their bytes as
# Latin-1: a Turkish letter (any byte above ASCII) in one is a wrong text. Bytes, not
# characters, so that the locale does not matter.
latin1_ara() {
  LC_ALL=C grep -rnP "QLatin1(String|StringView|Char)\(\s*(\"[^\"]*|'[^']*)[^\x00-\x7F]|(\"[^\"]*|')[^\x00-\x7F][^\"']*[\"']_L1" "$@"
}
# The check itself first, on lines it must catch and lines it must let pass: a pattern that
# catches nothing would let every fault through in silence.
ORNEK=$(mktemp -d)
cat >"$ORNEK/kotu.cpp" <<'SON'
const auto a = QLatin1String("Çalışma");
if (c == QLatin1Char('ç')) return;
const auto b = QLatin1StringView("ağ");
const auto d = QLatin1String( "şu");
const auto e = "ölç"_L1;
const auto f = 'ğ'_L1;
SON
cat >"$ORNEK/iyi.cpp" <<'SON'
const auto a = QLatin1String("abc") + QStringLiteral("Çalışma");
if (c == QLatin1Char('c') || c == QChar(u'ç')) return;
const auto b = QLatin1StringView("ag"), d = QStringLiteral("ağ");
const auto e = "olc"_L1 + u"ölç"_s;
SON
yakalanan=$(latin1_ara "$ORNEK/kotu.cpp" | wc -l)
if [ "$yakalanan" -ne "$(wc -l <"$ORNEK/kotu.cpp")" ] || latin1_ara "$ORNEK/iyi.cpp"; then
  echo "QLatin1 denetimi bozuk: örnek dosyanın $(wc -l <"$ORNEK/kotu.cpp") hatalı satırından $yakalanan tanesini yakaladı (ya da doğru bir satırı hatalı saydı)."
  rm -rf "$ORNEK"
  exit 1
fi
rm -rf "$ORNEK"
if latin1_ara kr kurulum docx tests bench fuzz ./*.cpp; then
  echo "Türkçe harf QLatin1 içinde: QStringLiteral kullanın."
  exit 1
fi

echo "== Biçim denetimi ($(clang-format --version | sed -n 's/.*clang-format version \([0-9.]*\).*/clang-format \1/p')) =="
# With the clang-format that scripts/deps.sh installs: another version formats some lines
# differently. Every file that differs is named before the run stops.
mapfile -d '' BICIMSIZ < <(
  { find kr kurulum docx tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0
    find . -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) -print0; } |
    xargs -0 -n 16 -P "$(nproc)" bash -c \
      'for f; do clang-format --style=file "$f" | cmp -s - "$f" || printf "%s\0" "${f#./}"; done' _ |
    sort -z
)
if [ ${#BICIMSIZ[@]} -gt 0 ]; then
  echo "Biçimi .clang-format'tan farklı ${#BICIMSIZ[@]} dosya (clang-format -i DOSYA ile biçimleyin):"
  printf '  %s\n' "${BICIMSIZ[@]}"
  exit 1
fi

echo "== Betikler =="
# None needs the Windows toolchain or Wine: the toolchain's key on edited copies of its
# recipe, the lookups whose pipes a reader leaves early, and the Wine run's retry and count
# on stand-in test programs.
bash scripts/windows_anahtar_sinamasi.sh
bash scripts/kesik_boru_sinamasi.sh
python3 scripts/wine_sinama_sinamasi.py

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
# The toolchain is long to build (see the README's "The Windows build"), so it is never built
# here: it is used when this machine has it.
WINDOWS_ATLANDI=0
if bash scripts/windows_arac.sh hazir; then
  bash scripts/windows.sh
else
  WINDOWS_ATLANDI=1
  echo "Windows sınamaları ATLANDI: bu makinede Windows araç takımı yok ($(bash scripts/windows_arac.sh yol))."
  echo "Bir kez kurmak için (uzun sürer, README'ye bakın): scripts/windows.sh arac"
fi

echo "== Bulanıklaştırma (libFuzzer) =="
bash scripts/bulanik.sh "${KR_BULANIK_SN:-30}"

# The last line is what a reader of a green run sees: it must not hide that the users'
# platform was not tested.
if [ "$WINDOWS_ATLANDI" -eq 1 ]; then
  echo "Linux sınamaları geçti; Windows sınamaları çalışmadı: araç takımı yok"
else
  echo "Tüm sınamalar geçti."
fi
