// Times DesktopFrame::LoadKidSettings(Password), the load before every password check, on
// a real frame with a typical, a 1 MB and a 10 MB settings file (median of repeated runs),
// and the steps it is made of: finding the file, reading it and parsing it.
// Prints a table and "RESULT <key> <value>" lines for scripts/bench.sh. The settings file
// of the prefix is put back as it was found.
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop_frame.h"
#include "kid_settings.h"
#include "bench_support.h"

namespace {

using bench::BigSettings;
using bench::kTypicalSettings;
using bench::Median;
using bench::MedianMs;
using bench::NowMs;
using bench::PrintResult;

bool UseSkinBesideTheProgram() {
    const DuiLib::CStdString base = DuiLib::CPaintManagerUI::GetInstancePath();
    for (const wchar_t* name : {L"skin", L"test-skin"}) {
        const DuiLib::CStdString folder = base + name;
        if (GetFileAttributesW((folder + L"\\xml\\desktopframe.xml").GetData()) != INVALID_FILE_ATTRIBUTES) {
            DuiLib::CPaintManagerUI::SetResourcePath(folder.GetData());
            return true;
        }
    }
    return false;
}

}  // namespace

int wmain() {
    
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    if (!UseSkinBesideTheProgram()) {
        fprintf(stderr, "settings_bench: no skin\\xml\\desktopframe.xml beside the program\n");
        return 1;
    }

    const std::wstring path = a::KidSettingsPath();
    const bool hadFile = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    const std::string original = hadFile ? a::ReadKidSettingsFile(path) : std::string();
    bench::WriteSettingsFile(path, kTypicalSettings);

    auto* frame = new a::DesktopFrame;
    const HWND hwnd = frame->CreateWnd(nullptr, a::kWindowTitle, L"kid_float", DuiLib::kWindowDesktop);
    if (!hwnd) {
        fprintf(stderr, "settings_bench: cannot create the frame\n");
        delete frame;
        return 1;
    }

    struct Case {
        const char* key;
        size_t bytes;
        int runs;
    };
    const Case cases[] = {{"typical", 0, 101}, {"1mb", 1u << 20, 21}, {"10mb", 10u << 20, 7}};
    int status = 0;
    printf("%-8s %10s %10s %10s %10s %10s\n", "file", "bytes", "load (ms)", "path (ms)", "read (ms)",
           "parse (ms)");
    for (const Case& c : cases) {
        const std::string text = c.bytes ? BigSettings(c.bytes) : std::string(kTypicalSettings);
        if (!bench::WriteSettingsFile(path, text)) {
            fprintf(stderr, "settings_bench: cannot write %ls\n", path.c_str());
            status = 1;
            break;
        }
        const double loadMs = MedianMs(c.runs, [&] { frame->LoadKidSettings(a::SettingsScope::Password); });
        if (frame->PwdDigest() != bench::kSettingsPwdDigest) {
            fprintf(stderr, "settings_bench: %s: the load did not take the digest\n", c.key);
            status = 1;
        }
        const double pathMs = MedianMs(c.runs, [&] { a::KidSettingsPath(); });
        std::string content;
        const double readMs = MedianMs(c.runs, [&] { content = a::ReadKidSettingsFile(path); });
        const double parseMs = MedianMs(c.runs, [&] {
            Json::Value root;
            a::ParseKidSettings(content, &root);
        });
        printf("%-8s %10zu %10.3f %10.3f %10.3f %10.3f\n", c.key, text.size(), loadMs, pathMs, readMs,
               parseMs);
        const std::string key = std::string("settings.") + c.key;
        PrintResult(key + ".load_ms", loadMs);
        PrintResult(key + ".path_ms", pathMs);
        PrintResult(key + ".read_ms", readMs);
        PrintResult(key + ".parse_ms", parseMs);
        PrintResult(key + ".bytes", double(text.size()));
    }

    if (hadFile)
        bench::WriteSettingsFile(path, original);
    else
        DeleteFileW(path.c_str());

    // The desktop refuses a close it did not ask for itself; destroying the window runs
    // the same teardown. The library deletes the frame after its final message.
    DestroyWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return status;
}
