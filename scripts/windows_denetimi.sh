#!/usr/bin/env bash
# Compiles the Windows side of the platform layer and the resource script with the
# MinGW-w64 cross tools (syntax only, warnings as errors), so that the Windows code never
# rots unseen, also on a machine without the Windows toolchain that scripts/windows.sh uses.
# Argument: the folder with the generated kr_surum.h.
set -euo pipefail
cd "$(dirname "$0")/.."
URETILEN=${1:?kr_surum.h klasörü gerekli}

x86_64-w64-mingw32-g++ -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I. kr/platform/platform_win.cpp
x86_64-w64-mingw32-windres -I "$URETILEN" -I kr/simge kr/windows/VelmoraKiresta.rc -o /dev/null
echo "Windows kaynakları derlendi."
