#!/usr/bin/env bash
# Checks that the scripts' lookups hold when the command they read is cut short. Under
# pipefail, `cmd | grep -q` or `cmd | grep -m1` fails whenever grep leaves at its match
# before cmd has written its last line (cmd dies of SIGPIPE), so a present Qt or locale would
# read as missing at random. Stand-ins print the match early and many lines after it, so
# that such a pipe is cut short on every run, not by chance. Needs neither the toolchain nor
# root: deps.sh runs with KR_KURU=1 and installs nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
GECICI=$(mktemp -d)
trap 'rm -rf "$GECICI"' EXIT
mkdir -p "$GECICI/bin"

# dpkg-query: -L lists a file list whose Qt CMake package file comes second of 200,000 lines
# (none when SAHTE_QT_YOK is set); -W says every package is installed, or gives its source
# version for the toolchain's key.
cat >"$GECICI/bin/dpkg-query" <<'SON'
#!/usr/bin/env bash
case "$1" in
  -L)
    echo /usr/share/doc/qt6-base-dev
    [ -n "${SAHTE_QT_YOK:-}" ] || echo /usr/lib/x86_64-linux-gnu/cmake/Qt6/Qt6Config.cmake
    seq 1 200000 | sed 's|^|/usr/include/x86_64-linux-gnu/qt6/QtCore/q|'
    ;;
  -W)
    case "$2" in
      *Status*) printf 'install ok installed' ;;
      *) printf '%s=1.0' "${!#}" ;;
    esac
    ;;
  *) exit 2 ;;
esac
SON
# locale -a: the Turkish locale third of 200,000 (none when SAHTE_TR_YOK is set).
cat >"$GECICI/bin/locale" <<'SON'
#!/usr/bin/env bash
[ "${1:-}" = -a ] || exit 2
printf 'C\nC.utf8\n'
[ -n "${SAHTE_TR_YOK:-}" ] || echo tr_TR.utf8
seq 1 200000 | sed 's/^/xx_XX.utf8@/'
SON
chmod +x "$GECICI/bin/dpkg-query" "$GECICI/bin/locale"
export PATH=$GECICI/bin:$PATH
export KR_WINDOWS_ONBELLEK=$GECICI/onbellek

hata=0
sina() { # what, expected, actual
  if [ "$2" != "$3" ]; then
    printf 'Kesik boru: %s\n  beklenen: %s\n  çıkan:    %s\n' "$1" "$2" "$3" >&2
    hata=1
  fi
}

# Several runs, although one would do: each must hold, not most.
for _ in 1 2 3; do
  cikti=$(bash scripts/windows_arac.sh qt-cmake 2>&1) || cikti="çıkış $?: $cikti"
  sina "windows_arac.sh qt-cmake" /usr/lib/x86_64-linux-gnu/cmake "$cikti"

  cikti=$(KR_KURU=1 bash scripts/deps.sh derleme sinama 2>&1) || cikti="çıkış $?: $cikti"
  sina "deps.sh, paketler ve Türkçe yerel kurulu" "Kurulacak paketler: (yok)" "$cikti"
done

# And the other way: what is missing is still found missing, so that a check that passes
# everything fails here.
cikti=$(SAHTE_QT_YOK=1 bash scripts/windows_arac.sh qt-cmake 2>&1) && cikti="çıkış 0: $cikti"
sina "windows_arac.sh qt-cmake, Qt yok" "qt6-base-dev kurulu değil: Qt'nin CMake paketleri bulunamadı" "$cikti"
cikti=$(SAHTE_TR_YOK=1 KR_KURU=1 bash scripts/deps.sh sinama 2>&1) || cikti="çıkış $?: $cikti"
sina "deps.sh, Türkçe yerel yok" "Kurulacak paketler: (yok)
Kurulacak yerel: tr_TR.UTF-8" "$cikti"

[ "$hata" -eq 0 ] || exit 1
echo "Kesik borular: Qt'nin CMake klasörü ve Türkçe yerel, okuyucu erken çıksa da bulunuyor."
