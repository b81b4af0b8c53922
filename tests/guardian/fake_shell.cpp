// fake_shell.exe: stands in for the Windows shell's desktop windows, which Wine lacks.
//   (no option)          "Progman" > "SHELLDLL_DefView" > "SysListView32" (a real list view)
//   --no-icons           no "Progman" chain: the icons belong to another stand-in
//   --chain=no-defview   "Progman" with a list view straight below it, no "SHELLDLL_DefView"
//   --chain=no-listview  "Progman" > "SHELLDLL_DefView" with no list view
//   --decoy              also "WorkerW" > "SHELLDLL_DefView" > "SysListView32", which is not
//                        the desktop's icon list and must be left alone
//   --taskbar            also a "Shell_TrayWnd", unless one exists already
//   --secondary-taskbars also two "Shell_SecondaryTrayWnd", the taskbars of two more monitors
//   --unused-secondary   also a "Shell_SecondaryTrayWnd" that the shell keeps hidden (a
//                        monitor it does not use)
//   --restarted=post|send a shell that came back: also a new "Shell_TrayWnd" beside any other
//                        and one new "Shell_SecondaryTrayWnd", both topmost as the real ones
//                        are; right after the ready event "TaskbarCreated" goes to every
//                        top-level window, posted or sent (SendMessageTimeout), as Explorer
//                        announces its new taskbar
//   --late               with --restarted: the new taskbars are made hidden and shown
//                        kLateShowMs after the broadcast, as a slow shell does
//   --monitor-plugged    a monitor plugged in: WM_DISPLAYCHANGE posted to every top-level
//                        window, a new topmost "Shell_SecondaryTrayWnd" shown at once (the
//                        shell builds it while the others handle the broadcast), and another
//                        one made hidden and shown kLateShowMs after the broadcast
// Every window is shown without activation; then the event "TamselTestFakeShellReady" is
// set, if it exists, and the program runs until it is terminated. A late show sets the event
// "TamselTestFakeShellShownLate", if it exists, right after it.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <vector>

namespace {

constexpr UINT kLateShowMs = 2500;
constexpr UINT_PTR kLateShowTimer = 1;

LRESULT CALLBACK PlainWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void RegisterPlainClass(HINSTANCE instance, const wchar_t* name) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PlainWndProc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_DESKTOP + 1);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

HWND TopLevel(HINSTANCE instance, const wchar_t* className, int x, int y, DWORD exStyle = 0, bool shown = true) {
    return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | exStyle, className, L"",
                           WS_POPUP | (shown ? WS_VISIBLE : 0), x, y, 200, 150, nullptr, nullptr, instance, nullptr);
}

void SetEventIfWaitedFor(const wchar_t* name) {
    if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name)) {
        SetEvent(event);
        CloseHandle(event);
    }
}

HWND Child(HINSTANCE instance, HWND parent, const wchar_t* className) {
    return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 150, parent, nullptr,
                           instance, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const wchar_t* cmd = GetCommandLineW();
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    RegisterPlainClass(instance, L"Progman");
    RegisterPlainClass(instance, L"WorkerW");
    RegisterPlainClass(instance, L"SHELLDLL_DefView");
    RegisterPlainClass(instance, L"Shell_TrayWnd");
    RegisterPlainClass(instance, L"Shell_SecondaryTrayWnd");

    if (!wcsstr(cmd, L"--no-icons")) {
        HWND progman = TopLevel(instance, L"Progman", 0, 0);
        if (wcsstr(cmd, L"--chain=no-defview")) {
            Child(instance, progman, WC_LISTVIEWW);
        } else {
            HWND defView = Child(instance, progman, L"SHELLDLL_DefView");
            if (!wcsstr(cmd, L"--chain=no-listview")) Child(instance, defView, WC_LISTVIEWW);
        }
    }
    if (wcsstr(cmd, L"--decoy")) {
        HWND worker = TopLevel(instance, L"WorkerW", 220, 0);
        Child(instance, Child(instance, worker, L"SHELLDLL_DefView"), WC_LISTVIEWW);
    }
    if (wcsstr(cmd, L"--taskbar") && !FindWindowW(L"Shell_TrayWnd", nullptr))
        TopLevel(instance, L"Shell_TrayWnd", 0, 760);
    if (wcsstr(cmd, L"--secondary-taskbars")) {
        TopLevel(instance, L"Shell_SecondaryTrayWnd", 220, 760);
        TopLevel(instance, L"Shell_SecondaryTrayWnd", 440, 760);
    }
    if (wcsstr(cmd, L"--unused-secondary")) TopLevel(instance, L"Shell_SecondaryTrayWnd", 660, 760, 0, false);

    // The windows shown kLateShowMs after the broadcast.
    std::vector<HWND> late;
    const wchar_t* restarted = wcsstr(cmd, L"--restarted=");
    if (restarted) {
        const bool shown = !wcsstr(cmd, L"--late");
        for (HWND w : {TopLevel(instance, L"Shell_TrayWnd", 0, 650, WS_EX_TOPMOST, shown),
                       TopLevel(instance, L"Shell_SecondaryTrayWnd", 660, 650, WS_EX_TOPMOST, shown)})
            if (!shown) late.push_back(w);
    }
    const bool plugged = wcsstr(cmd, L"--monitor-plugged") != nullptr;
    if (plugged) {
        // The others handle the broadcast while the shell builds the new monitor's taskbar.
        const DWORD depth = 24;
        PostMessageW(HWND_BROADCAST, WM_DISPLAYCHANGE, depth,
                     MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
        TopLevel(instance, L"Shell_SecondaryTrayWnd", 880, 650, WS_EX_TOPMOST);
        late.push_back(TopLevel(instance, L"Shell_SecondaryTrayWnd", 1080, 650, WS_EX_TOPMOST, false));
    }

    SetEventIfWaitedFor(L"TamselTestFakeShellReady");
    if (restarted) {
        const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
        if (wcsncmp(restarted, L"--restarted=send", 16) == 0) {
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(HWND_BROADCAST, taskbarCreated, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
        } else {
            PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0);
        }
    }
    if (!late.empty()) SetTimer(nullptr, kLateShowTimer, kLateShowMs, nullptr);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == nullptr && !late.empty()) {
            KillTimer(nullptr, msg.wParam);
            for (HWND w : late) ShowWindow(w, SW_SHOWNA);
            late.clear();
            SetEventIfWaitedFor(L"TamselTestFakeShellShownLate");
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
