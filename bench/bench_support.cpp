/*
 * Gives the benchmarks a millisecond clock from the performance counter, medians of timing
 * samples, RESULT lines, and kid settings files written whole, either typical or grown to a chosen
 * size.
 */
#include "bench_support.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>

namespace bench {

double NowMs() {
    // The counter frequency is read only once, on the first call.
    static const double ticksPerMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return double(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / ticksPerMs;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An odd count gives the middle value; an even count gives the mean of the two middle ones, so
    // {1,2,3,4} gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintResult(const std::string& key, double value) { printf("RESULT %s %.4f\n", key.c_str(), value); }

const char kTypicalSettings[] =
    R"({"mdPwd":"5f4dcc3b5aa765d61d8327deb882cf99","timeEnabled":true,"timeUse":30,"timeRest":10})";

const char kSettingsPwdDigest[] = "5f4dcc3b5aa765d61d8327deb882cf99";

std::string BigSettings(size_t bytes) {
    std::string text =
        R"({"mdPwd":"5f4dcc3b5aa765d61d8327deb882cf99","timeEnabled":true,"timeUse":30,"timeRest":10,"history":[)";
    char record[160];
    // Records are added only while 200 bytes of room remain, so the text ends below `bytes`.
    for (int i = 0; text.size() + 200 < bytes; ++i) {
        snprintf(record, sizeof record,
                 R"(%s{"url":"https://example.org/kids/page/%08d","title":"Page %d","visits":%d})",
                 i ? "," : "", i, i, i % 97);
        text += record;
    }
    text += "]}";
    return text;
}

bool WriteSettingsFile(const std::wstring& path, const std::string& bytes) {
    // The folder is created first, and CREATE_ALWAYS then truncates any older file.
    SHCreateDirectoryExW(nullptr, path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return ok;
}

}  // namespace bench
