// KeyboardHookProc called directly: which events it discards (1) and which it hands on
// (the chain's answer, 0 outside a hook call).
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <string>

#include "keyboard_hook.h"

namespace {

// One virtual key and whether its press must be discarded; exactly four entries are true: VK_LWIN,
// VK_RWIN, VK_F1 and VK_F4.
struct KeyGroup {
    const char* name;
    DWORD key;
    bool blockedPress;
};

// Beside the four blocked keys the table holds keys that sit next to them, such as VK_F2, VK_F3,
// VK_F5 and VK_APPS just after VK_RWIN, plus Alt, Ctrl, Tab and Escape. Each of these must pass,
// so a test fails if the proc checks a range instead of exact keys.
const KeyGroup kKeys[] = {
    {"VK_LWIN", VK_LWIN, true},      {"VK_RWIN", VK_RWIN, true},       {"VK_F1", VK_F1, true},
    {"VK_F4", VK_F4, true},          {"A", 'A', false},                {"K", 'K', false},
    {"Z (0x5A)", 'Z', false},        {"VK_APPS (0x5D)", VK_APPS, false}, {"VK_DIVIDE (0x6F)", VK_DIVIDE, false},
    {"VK_F2", VK_F2, false},         {"VK_F3", VK_F3, false},          {"VK_F5", VK_F5, false},
    {"VK_TAB", VK_TAB, false},       {"VK_ESCAPE", VK_ESCAPE, false},  {"0", '0', false},
    {"9", '9', false},               {"VK_LEFT", VK_LEFT, false},      {"VK_HOME", VK_HOME, false},
    {"VK_NEXT", VK_NEXT, false},     {"VK_MENU", VK_MENU, false},      {"VK_LMENU", VK_LMENU, false},
    {"VK_CONTROL", VK_CONTROL, false}, {"VK_RETURN", VK_RETURN, false}, {"VK_SPACE", VK_SPACE, false},
};

// Only the two down messages count as presses; releases of a blocked key must always pass.
struct MessageKind {
    const char* name;
    WPARAM message;
    bool press;
};

const MessageKind kMessages[] = {
    {"WM_KEYDOWN", WM_KEYDOWN, true},
    {"WM_SYSKEYDOWN", WM_SYSKEYDOWN, true},
    {"WM_KEYUP", WM_KEYUP, false},
    {"WM_SYSKEYUP", WM_SYSKEYUP, false},
};

// Builds a KBDLLHOOKSTRUCT on the stack with the key, its scan code and the given flags, and
// passes its address as the LPARAM. The time and extra info stay zero.
LRESULT Decide(int code, WPARAM message, DWORD key, DWORD flags) {
    KBDLLHOOKSTRUCT event = {};
    event.vkCode = key;
    event.scanCode = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    event.flags = flags;
    return KeyboardHookProc(code, message, reinterpret_cast<LPARAM>(&event));
}

}  // namespace

TEST(KeyboardHookProc, DiscardsOnlyPressesOfTheFourKeys) {
    // Flags play no part: typed, injected, with Alt held.
    for (DWORD flags : {0ul, static_cast<unsigned long>(LLKHF_INJECTED), static_cast<unsigned long>(LLKHF_ALTDOWN),
                        static_cast<unsigned long>(LLKHF_INJECTED | LLKHF_ALTDOWN | LLKHF_EXTENDED)}) {
        for (const KeyGroup& key : kKeys) {
            for (const MessageKind& message : kMessages) {
                SCOPED_TRACE(std::string(key.name) + " " + message.name + " flags=" + std::to_string(flags));
                // For example, VK_F4 with WM_SYSKEYDOWN expects 1 and VK_F4 with WM_SYSKEYUP
                // expects 0; 'A' expects 0 for every message.
                const LRESULT expected = key.blockedPress && message.press ? 1 : 0;
                EXPECT_EQ(Decide(HC_ACTION, message.message, key.key, flags), expected);
            }
        }
    }
}

// A negative code means the event must be handed on untouched. INT_MIN covers the far end of the
// range.
TEST(KeyboardHookProc, NegativeCodePassesEveryEvent) {
    for (int code : {-1, -2, INT_MIN}) {
        for (const KeyGroup& key : kKeys) {
            for (const MessageKind& message : kMessages) {
                SCOPED_TRACE(std::string(key.name) + " " + message.name + " code=" + std::to_string(code));
                EXPECT_EQ(Decide(code, message.message, key.key, 0), 0);
            }
        }
    }
}

TEST(KeyboardHookProc, OtherMessagesPass) {
    // WM_KEYDOWN + 0x10000 matches WM_KEYDOWN in its low word only. Expecting 0 here shows that
    // the proc compares the whole WPARAM and not just the low word.
    for (WPARAM message : {WPARAM(0), WPARAM(WM_CHAR), WPARAM(WM_SYSCHAR), WPARAM(WM_KEYDOWN + 0x10000)}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(Decide(HC_ACTION, message, VK_F4, 0), 0);
        EXPECT_EQ(Decide(HC_ACTION, message, VK_LWIN, 0), 0);
    }
}
