// A small Windows program for the start test: it records its working folder and the
// arguments its C runtime split from the command line (UTF-8, one "[...]" line each) in
// kayit.txt, renamed into place so that the test never reads half of it.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring& w)
{
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    wchar_t klasor[MAX_PATH * 4];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH * 4, klasor);
    std::string kayit = utf8(std::wstring(klasor, n));
    kayit.append("\nsayi=").append(std::to_string(argc - 1)).append("\n");
    for (int i = 1; i < argc; ++i) kayit.append("[").append(utf8(argv[i])).append("]\n");
    std::FILE* f = _wfopen(L"kayit.tmp", L"wb");
    if (!f) return 1;
    std::fwrite(kayit.data(), 1, kayit.size(), f);
    std::fclose(f);
    return MoveFileExW(L"kayit.tmp", L"kayit.txt", MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
