/*
 * Helpers for tests that work with real files, processes and windows: paths next to the test
 * executable, copying and removing folder trees, a move-only Process that owns one process handle,
 * and ending processes by image name. WaitUntil polls a condition and runs PumpMessages for 20 ms
 * between polls; WaitDrawn, WaitGuardModeRunning and other waits build on it. Window probes send
 * messages with timeouts so a hung target cannot block the test forever, and the pixel helpers
 * read either a shown window or an off-screen DIB.
 */
#include "test_support.h"

#include <cstring>

#include <shlobj.h>
#include <tlhelp32.h>

#include <vector>

namespace testing_support {

std::wstring BinDir() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path);
    // When no backslash is found, find_last_of gives npos and substr keeps the whole path.
    return dir.substr(0, dir.find_last_of(L'\\'));
}

std::wstring BinPath(const std::wstring& relative) { return BinDir() + L"\\" + relative; }

// A missing path counts as removed. The children's results are ignored; the call reports only
// whether the final RemoveDirectoryW succeeded, which fails while anything is left inside.
bool RemoveTree(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // A read-only file cannot be deleted, so its attributes are reset first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        return DeleteFileW(path.c_str()) != 0;
    }
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            RemoveTree(path + L"\\" + name);
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    return RemoveDirectoryW(path.c_str()) != 0;
}

std::wstring FreshTempDir(const std::wstring& name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash, so the names are appended directly.
    // SHCreateDirectoryExW also makes the intermediate "tamsel-tests" folder, and both results are
    // ignored.
    std::wstring dir = std::wstring(temp) + L"tamsel-tests\\" + name;
    RemoveTree(dir);
    SHCreateDirectoryExW(nullptr, dir.c_str(), nullptr);
    return dir;
}

bool CopyFileTo(const std::wstring& from, const std::wstring& to) {
    // FALSE lets the copy overwrite an existing target.
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
}

bool CopyTree(const std::wstring& from, const std::wstring& to) {
    SHCreateDirectoryExW(nullptr, to.c_str(), nullptr);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((from + L"\\*").c_str(), &data);
    // A source that cannot be listed fails at once; after that, each failure only clears ok.
    if (find == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyTree(from + L"\\" + name, to + L"\\" + name) && ok;
        else
            ok = CopyFileTo(from + L"\\" + name, to + L"\\" + name) && ok;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return ok;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // Empty bytes create or truncate the file without calling WriteFile; a short write counts as a
    // failure.
    bool ok = bytes.empty() ||
              (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size());
    CloseHandle(file);
    return ok;
}

std::string ReadFileBytes(const std::wstring& path) {
    // The share flags let it read a file that another process still has open for writing or
    // deleting.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

Process::Process(Process&& other) noexcept : m_handle(other.m_handle), m_pid(other.m_pid) {
    // The moved-from object becomes empty, so its destructor closes nothing.
    other.m_handle = nullptr;
    other.m_pid = 0;
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // The self-move check keeps it from closing the handle it is about to keep.
        if (m_handle) CloseHandle(m_handle);
        m_handle = other.m_handle;
        m_pid = other.m_pid;
        other.m_handle = nullptr;
        other.m_pid = 0;
    }
    return *this;
}

Process::~Process() {
    if (m_handle) CloseHandle(m_handle);
}

DWORD Process::Wait(DWORD timeoutMs) {
    // An empty Process reports STILL_ACTIVE, as a timeout does; a process whose real exit code is
    // 259 looks the same.
    if (!m_handle) return STILL_ACTIVE;
    if (WaitForSingleObject(m_handle, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_handle, &code);
    return code;
}

void Process::Kill() {
    // A process that has already ended is not terminated, so its exit code stays as it was; the
    // handle stays open until destruction.
    if (m_handle && WaitForSingleObject(m_handle, 0) != WAIT_OBJECT_0) {
        TerminateProcess(m_handle, 1);
        WaitForSingleObject(m_handle, 5000);
    }
}

Process Start(const std::wstring& commandLine, const wchar_t* workingDir) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line it is given, so it gets a writable,
    // zero-terminated copy.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, workingDir, &si, &pi))
        return Process();
    // Only the process handle is kept; the thread handle is closed at once.
    CloseHandle(pi.hThread);
    return Process(pi.hProcess, pi.dwProcessId);
}

DWORD RunAndWait(const std::wstring& commandLine, DWORD timeoutMs, const wchar_t* workingDir) {
    Process process = Start(commandLine, workingDir);
    // A start that failed returns 0xFFFFFFFF, which differs from STILL_ACTIVE.
    if (!process.Valid()) return static_cast<DWORD>(-1);
    DWORD code = process.Wait(timeoutMs);
    if (code == STILL_ACTIVE) process.Kill();
    return code;
}

std::vector<DWORD> ProcessIds(const std::wstring& imageName) {
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // This is an exact, case-sensitive comparison with the file name of the image, not its
        // path.
        if (imageName == entry.szExeFile) ids.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return ids;
}

int CountProcesses(const std::wstring& imageName) {
    return static_cast<int>(ProcessIds(imageName).size());
}

void KillProcesses(const std::wstring& imageName) {
    for (DWORD id : ProcessIds(imageName)) {
        // The test's own process is skipped when its image has the same name.
        if (id == GetCurrentProcessId()) continue;
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        if (!process) continue;
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
}

void KillProcessesTogether(std::initializer_list<const wchar_t*> imageNames) {
    // A process that one of them was starting when it was ended may show up a moment later:
    // done only when two looks a moment apart find none.
    for (int emptyLooks = 0; emptyLooks < 2;) {
        std::vector<HANDLE> ended;
        for (const wchar_t* name : imageNames)
            for (DWORD id : ProcessIds(name)) {
                if (id == GetCurrentProcessId()) continue;
                if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
                    TerminateProcess(process, 1);
                    ended.push_back(process);
                }
            }
        // For example, a pass that ends two processes waits for them and resets the count; the
        // next two passes that find none, 500 ms apart, end the loop.
        if (ended.empty()) {
            // There is no sleep after the second empty look.
            if (++emptyLooks < 2) Sleep(500);
            continue;
        }
        emptyLooks = 0;
        for (HANDLE process : ended) {
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    }
}

void PumpMessages(DWORD milliseconds) {
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // The time is checked before waiting, so PumpMessages(0) dispatches once and returns.
        if (GetTickCount() - start >= milliseconds) break;
        // This waits at most 10 ms, and less when new input or messages arrive.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (GetTickCount() - start < milliseconds);
}

void QuietWindow(DWORD milliseconds) { PumpMessages(milliseconds); }

void PumpQueued() { PumpMessages(0); }

namespace {

// Enumeration stops at the first visible descendant with an update region.
BOOL CALLBACK NotePaintPending(HWND child, LPARAM pending) {
    if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
        *reinterpret_cast<bool*>(pending) = true;
        return FALSE;
    }
    return TRUE;
}

bool PaintPending(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE)) return true;
    bool pending = false;
    EnumChildWindows(window, NotePaintPending, reinterpret_cast<LPARAM>(&pending));
    return pending;
}

}  // namespace

bool WaitDrawn(HWND window, DWORD timeoutMs) {
    return WaitUntil(
        [&] {
            // Returning false means keep polling, so a window not yet created or shown is waited
            // for.
            if (!IsWindow(window) || !IsWindowVisible(window)) return false;
            // A thread answers a sent message before it takes what was posted or typed: the
            // second answer comes after it took the input queued before the first (a
            // pointer move that makes a button hot), and so after what that asked to repaint.
            for (int answers = 0; answers < 2; ++answers) {
                DWORD_PTR ignored = 0;
                // Each send may block for up to timeoutMs, so one poll can take up to twice the
                // deadline; a failed send (a hung or destroyed window) ends this poll with false.
                if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &ignored)) return false;
            }
            return !PaintPending(window);
        },
        timeoutMs);
}

bool GuardMutexExists() {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"ZelvoWarvel");
    if (!mutex) return false;
    // A handle kept open here would keep the mutex alive and make this check report true after the
    // guardian had gone.
    CloseHandle(mutex);  // our handle must not keep the object alive
    return true;
}

bool WaitGuardModeRunning(DWORD timeoutMs) {
    return WaitUntil(
        [] {
            if (!GuardMutexExists()) return false;
            // The hook is set before the hot key Ctrl+Alt+K: while the guardian holds it, no
            // one else can register it.
            constexpr int kProbeId = 0x7A11;
            // If registration succeeds, nobody holds Ctrl+Alt+K yet, so it is given back at once
            // and the wait goes on.
            if (RegisterHotKey(nullptr, kProbeId, MOD_CONTROL | MOD_ALT, 'K')) {
                UnregisterHotKey(nullptr, kProbeId);
                return false;
            }
            // Then it waits for messages, and the hook's calls reach it.
            for (DWORD id : ProcessIds(L"Warvel.exe")) {
                HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, id);
                if (!process) continue;
                // With a zero timeout WaitForInputIdle does not block; it returns 0 only for a
                // process that is waiting for input. Any one idle Warvel.exe is enough.
                const bool idle = WaitForInputIdle(process, 0) == 0;
                CloseHandle(process);
                if (idle) return true;
            }
            return false;
        },
        timeoutMs);
}

bool EndSession(HWND window) {
    DWORD_PTR answer = 0;
    // SMTO_ABORTIFHUNG returns at once for a hung window. A zero answer is a refusal, and
    // WM_ENDSESSION is then not sent.
    if (!SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, kDeadlineMs, &answer) ||
        !answer)
        return false;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, kDeadlineMs, &ignored);
    return true;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        // There is one last check after the deadline, so a condition that became true during the
        // last pump still counts. The unsigned subtraction keeps the elapsed time right across a
        // GetTickCount wraparound.
        if (GetTickCount() - start >= timeoutMs) return condition();
        PumpMessages(20);
    }
}

std::wstring LocalAppData() {
    wchar_t path[MAX_PATH] = {};
    // FALSE asks only for the path; the folder is not created.
    SHGetSpecialFolderPathW(nullptr, path, CSIDL_LOCAL_APPDATA, FALSE);
    return path;
}

const SignedStandIn kSignedStandIns[4] = {
    {L"standin-maker.exe", true},
    {L"standin-maker-cn.exe", true},
    {L"standin-other.exe", false},
    {L"standin.exe", false},
};

COLORREF PixelAt(HWND hwnd, POINT client) {
    // GetDC gives the client area, so the point is in client coordinates.
    HDC dc = GetDC(hwnd);
    const COLORREF color = GetPixel(dc, client.x, client.y);
    ReleaseDC(hwnd, dc);
    return color;
}

// rc.right and rc.bottom are exclusive. With target (100,100,100) and tolerance 5, a pixel of
// (104,96,105) counts and one of (106,100,100) does not.
int PixelsNear(HWND hwnd, const RECT& rc, COLORREF target, int tolerance) {
    HDC dc = GetDC(hwnd);
    int count = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            if (abs(GetRValue(c) - GetRValue(target)) <= tolerance &&
                abs(GetGValue(c) - GetGValue(target)) <= tolerance && abs(GetBValue(c) - GetBValue(target)) <= tolerance)
                ++count;
        }
    ReleaseDC(hwnd, dc);
    return count;
}

HBITMAP TopDownDib(int width, int height, void** bits) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the first row of the bitmap the top row.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

std::vector<DWORD> DrawnPixels(int width, int height, const std::function<void(HDC)>& draw) {
    // When no DIB can be made, the vector comes back at full size with every pixel zero.
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = TopDownDib(width, height, &bits);
    if (!bitmap) {
        DeleteDC(dc);
        return pixels;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    draw(dc);
    // GdiFlush finishes any batched GDI drawing before the bits are read.
    GdiFlush();
    memcpy(pixels.data(), bits, pixels.size() * sizeof(DWORD));
    // A bitmap still selected into a DC cannot be deleted, so the old object is selected back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

}  // namespace testing_support
