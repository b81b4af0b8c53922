/*
 * Builds SendInput events for mouse clicks and moves, Unicode typing and virtual-key chords, and
 * waits until this thread's queue has no key or mouse input left. Mouse points are scaled from
 * screen pixels to the absolute range 0 to 65535.
 */
#include "input.h"

namespace testing_support {

bool WaitInputTaken(DWORD timeoutMs) {
    // The high word of GetQueueStatus holds the input kinds now queued; WaitUntil pumps between
    // polls, so the queued input is dispatched while it waits.
    return WaitUntil([] { return HIWORD(GetQueueStatus(QS_INPUT)) == 0; }, timeoutMs);
}

void ClickAt(int x, int y) {
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        // On a 1024-pixel-wide screen, x 512 gives 512*65535/1023 = 32799 and x 1023 gives 65535;
        // a screen one pixel wide would divide by zero.
        input.mi.dx = x * 65535 / (cx - 1);
        input.mi.dy = y * 65535 / (cy - 1);
    }
    // Move, press and release go in one SendInput call, so other input cannot come between them.
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    SendInput(3, inputs, sizeof(INPUT));
}

void MoveMouseTo(int x, int y) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(INPUT));
}

void TypeText(const std::wstring& text) {
    for (wchar_t ch : text) {
        INPUT inputs[2] = {};
        inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
        // With KEYEVENTF_UNICODE the UTF-16 unit travels as the scan code; a character outside the
        // BMP is sent as its two surrogate units, one after the other.
        inputs[0].ki.wScan = inputs[1].ki.wScan = ch;
        inputs[0].ki.dwFlags = KEYEVENTF_UNICODE;
        inputs[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        SendInput(2, inputs, sizeof(INPUT));
    }
}

void PressKey(WORD key) { PressChord({key}); }

void PressChord(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *it;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    // All presses and releases go in one call, so the chord arrives without other input between
    // them.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace testing_support
