#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Idempotent: only what is missing is installed. Needs root (or sudo).
set -euo pipefail

PAKETLER=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n qt6-image-formats-plugins
  libicu-dev libzip-dev nlohmann-json3-dev libsimdjson-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  mingw-w64
  libreoffice-writer-nogui poppler-utils
  fonts-dejavu-core python3 locales
)
# Further packages a caller needs (scripts/windows.sh) are checked and installed alike.
PAKETLER+=("$@")

eksik=()
for p in "${PAKETLER[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    eksik+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

if [ ${#eksik[@]} -gt 0 ]; then
  echo "Kurulacak paketler: ${eksik[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${eksik[@]}"
fi

# The tests read and write numbers under a Turkish locale (decimal comma) too.
if ! locale -a 2>/dev/null | grep -qi '^tr_TR\.utf-\?8$'; then
  $SUDO localedef -i tr_TR -f UTF-8 tr_TR.UTF-8
fi
