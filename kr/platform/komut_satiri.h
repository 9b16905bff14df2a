// Building a Windows command line from an argument list, so that the started program's
// C runtime (and CommandLineToArgvW) gives back exactly that list. Standard C++ only, so
// that it is tested on every platform although only Windows uses it.
#pragma once

#include <string>
#include <vector>

namespace kr::platform {

// Appends `arguman` to `satir` (a blank between): quoted when it is empty or holds a
// blank or a tab; a double quote gets a backslash, and the backslashes right before a
// double quote (the closing one included) are doubled.
inline void arguman_ekle(std::wstring& satir, const std::wstring& arguman)
{
    if (!satir.empty()) satir += L' ';
    const bool tirnakli = arguman.empty() || arguman.find_first_of(L" \t") != std::wstring::npos;
    if (tirnakli) satir += L'"';
    std::size_t ters = 0;
    for (wchar_t c : arguman) {
        if (c == L'\\') {
            ++ters;
            continue;
        }
        satir.append(c == L'"' ? ters * 2 + 1 : ters, L'\\');
        ters = 0;
        satir += c;
    }
    satir.append(tirnakli ? ters * 2 : ters, L'\\');
    if (tirnakli) satir += L'"';
}

inline std::wstring komut_satiri_yap(const std::vector<std::wstring>& liste)
{
    std::wstring satir;
    for (const auto& a : liste) arguman_ekle(satir, a);
    return satir;
}

}  // namespace kr::platform
