#!/usr/bin/env bash
# Installs the Debian packages of the named groups, and any further packages named:
#
#   scripts/deps.sh derleme          building and running the program (scripts/run.sh)
#   scripts/deps.sh derleme sinama   that and what the tests need (scripts/test.sh)
#   scripts/deps.sh derleme PAKET... a group and further packages (scripts/windows.sh)
#   scripts/deps.sh                  every group
#
# An argument that is no group's name is a package name; only what is named is installed.
# Idempotent: only what is missing is installed. Needs root (or sudo). KR_KURU=1 only prints
# what would be installed.
set -euo pipefail

# Building and running: the compiler, CMake, Qt with its platform plugins and Turkish
# catalogue, the libraries the program links and a font to draw with.
DERLEME=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n qt6-image-formats-plugins
  libicu-dev libzip-dev nlohmann-json3-dev libsimdjson-dev
  fonts-dejavu-core
)
# The tests on top: GoogleTest, Google Benchmark, clang and its fuzzer runtime, clang-format
# for the formatting check (its version decides the format), MinGW-w64 for the Windows syntax
# check, LibreOffice and poppler for the draft round trip, the data of the Turkish locale, and
# Open Sans, whose line heights stand in for Segoe UI's in the window tests where heights
# matter. libtiff-dev and libwebp-dev only name the versions whose sources the Windows
# toolchain is built from, so that its folder is found (scripts/windows_arac.sh).
SINAMA=(
  libgtest-dev libgmock-dev libbenchmark-dev libtiff-dev libwebp-dev
  clang libclang-rt-14-dev clang-format
  mingw-w64
  libreoffice-writer-nogui poppler-utils
  locales
  fonts-open-sans
)

[ $# -eq 0 ] && set -- derleme sinama
PAKETLER=()
turkce_yerel=0
for arg in "$@"; do
  case "$arg" in
    derleme) PAKETLER+=("${DERLEME[@]}") ;;
    sinama) PAKETLER+=("${SINAMA[@]}"); turkce_yerel=1 ;;
    *) PAKETLER+=("$arg") ;;
  esac
done

# Every answer is read whole before it is searched: under pipefail a grep that leaves at its
# first match can kill the writer with SIGPIPE, and a present package or locale would read as
# missing.
eksik=()
for p in "${PAKETLER[@]}"; do
  durum=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) || durum=""
  if ! grep -q 'install ok installed' <<<"$durum"; then
    eksik+=("$p")
  fi
done

# The tests read and write numbers under a Turkish locale (decimal comma) too.
yerel_eksik=0
if [ "$turkce_yerel" -eq 1 ]; then
  yereller=$(locale -a 2>/dev/null) || yereller=""
  grep -qi '^tr_TR\.utf-\?8$' <<<"$yereller" || yerel_eksik=1
fi

if [ "${KR_KURU:-0}" = 1 ]; then
  echo "Kurulacak paketler: ${eksik[*]:-(yok)}"
  [ "$yerel_eksik" -eq 0 ] || echo "Kurulacak yerel: tr_TR.UTF-8"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# A fresh machine often runs its own updates at boot: wait for apt's locks instead of
# failing at once, up to ten minutes.
BEKLEME=600
KILIT=(-o DPkg::Lock::Timeout=$BEKLEME)

# apt-get update waits for no lock of its own (the timeout covers dpkg's only): while another
# apt holds the package lists' lock, it is tried again.
listeleri_guncelle() {
  local hatalar bas=$SECONDS
  hatalar=$(mktemp)
  until $SUDO env LC_ALL=C apt-get "${KILIT[@]}" update -qq 2>"$hatalar"; do
    if ! grep -q 'Could not get lock' "$hatalar" || [ $((SECONDS - bas)) -ge $BEKLEME ]; then
      cat "$hatalar" >&2
      rm -f "$hatalar"
      return 1
    fi
    echo "Paket listeleri başka bir apt işleminde kilitli; bekleniyor..."
    sleep 5
  done
  cat "$hatalar" >&2
  rm -f "$hatalar"
}

if [ ${#eksik[@]} -gt 0 ]; then
  echo "Kurulacak paketler: ${eksik[*]}"
  listeleri_guncelle
  $SUDO apt-get "${KILIT[@]}" install -y -qq --no-install-recommends "${eksik[@]}"
fi

if [ "$yerel_eksik" -eq 1 ]; then
  $SUDO localedef -i tr_TR -f UTF-8 tr_TR.UTF-8
fi
