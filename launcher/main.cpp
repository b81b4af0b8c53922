// Tamsel.exe: starts the guardian when asked, forwards a timing switch to the running
// desktop, keeps a single instance, and runs the desktop window. Always exits with 0.
#include <windows.h>
#include <objbase.h>

#include <memory>
#include <string>

#include "desktop_frame.h"
#include "guardian_start.h"
#include "instance_marker.h"
#include "lock_state.h"
#include "options.h"

namespace {

HWND FindRunningDesktop() {
    HWND window = FindWindowW(nullptr, a::kWindowTitle);
    return IsWindow(window) ? window : nullptr;
}

// Waits, as SendMessageW does, until the running desktop has handled the message, but not
// for ever: a hung window, or a foreign one under the same title, must not keep this run
// (and its guardian start) waiting.
constexpr UINT kSendTimeoutMs = 5000;

void SendToRunningDesktop(HWND window, UINT message, WPARAM wParam) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, message, wParam, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &ignored);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const std::wstring commandLine = GetCommandLineW();

    // The lock state is held from here on, so that what an ended desktop recorded in it
    // stays until this one has read it.
    std::unique_ptr<LockState> lockState;
    WatchedGuardian guardian;
    if (IsTrueValue(GetOptionValue(commandLine, L"--start="))) {
        lockState = std::make_unique<LockState>();
        guardian = FindOrStartGuardian(*lockState);
    }

    const std::wstring timing = GetOptionValue(commandLine, L"--timeEnabled=");
    if (!timing.empty()) {
        if (HWND running = FindRunningDesktop())
            SendToRunningDesktop(running, IsTrueValue(timing) ? a::WM_TIMING_ENABLE : a::WM_TIMING_DISABLE, 0);
        return 0;
    }

    if (!MarkRunningInstance(L"ZelvoTamsel")) {
        if (HWND running = FindRunningDesktop()) SendToRunningDesktop(running, WM_SYSCOMMAND, SC_RESTORE);
        return 0;
    }
    // The one desktop from here on: its guardian watches it even while it is starting.
    if (lockState) lockState->EnterDesktop(GetCurrentProcessId());

    DuiLib::CPaintManagerUI::SetInstance(instance);
    const DuiLib::CStdString skinPath = DuiLib::CPaintManagerUI::GetInstancePath() + L"skin";
    DuiLib::CPaintManagerUI::SetResourcePath(skinPath.GetData());
    DuiLib::CWndShadow::Initialize(instance);

    if (FAILED(CoInitialize(nullptr))) return 0;

    // Once its window exists the library owns the frame and deletes it after the last message.
    auto* frame = new a::DesktopFrame;
    if (lockState) frame->RunWithGuardian(std::move(lockState), std::move(guardian));
    if (frame->CreateWnd(nullptr, a::kWindowTitle, L"kid_float", DuiLib::kWindowDesktop)) {
        frame->ShowWnd(true, false, 0, 0, 0, -1, -1);
    } else {
        // No window ever comes to delete the frame or end the loop: its destructor gives
        // the taskbar back and posts the quit message instead of leaving a process that
        // waits forever and keeps the instance marker.
        delete frame;
    }
    DuiLib::CPaintManagerUI::MessageLoop();

    CoUninitialize();
    return 0;
}
