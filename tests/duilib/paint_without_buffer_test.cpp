// A window whose back buffer cannot be made (the address space is used up, as on a machine
// out of memory) is still painted: straight into its DC, showing what the tree draws.
// In a process of its own: the test takes almost all of the process's address space.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "UIlib.h"
#include "skin_window.h"
#include "test_support.h"

using namespace DuiLib;
using testing_support::BinDir;
using testing_support::DrawnPixels;

namespace {

// Reserves every free 64 KB of the address space, then gives back one block in eight: small
// allocations still find room, nothing of 512 KB (the back buffer's band) does.
class AddressSpaceTaken {
public:
    AddressSpaceTaken() {
        constexpr SIZE_T kBlock = 64 * 1024;
        while (void* block = VirtualAlloc(nullptr, kBlock, MEM_RESERVE, PAGE_NOACCESS)) m_blocks.push_back(block);
        for (size_t i = 0; i < m_blocks.size(); i += 8) {
            VirtualFree(m_blocks[i], 0, MEM_RELEASE);
            m_blocks[i] = nullptr;
        }
    }
    ~AddressSpaceTaken() { Release(); }
    AddressSpaceTaken(const AddressSpaceTaken&) = delete;
    AddressSpaceTaken& operator=(const AddressSpaceTaken&) = delete;
    void Release() {
        for (void* block : m_blocks)
            if (block) VirtualFree(block, 0, MEM_RELEASE);
        m_blocks.clear();
    }

private:
    std::vector<void*> m_blocks;
};

// Whether a DIB section of that many pixels can be made now.
bool DibPossible(int width, int height) {
    void* bits = nullptr;
    HBITMAP dib = testing_support::TopDownDib(width, height, &bits);
    if (dib) DeleteObject(dib);
    return dib != nullptr;
}

TEST(PaintWithoutBackBuffer, TheWindowIsPaintedStraightIntoItsDc) {
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourcePath((BinDir() + L"\\duilib-skins").c_str());
    auto* window = new SkinWindow(L"\\xml\\controls.xml");
    // Made while there is memory, shown (and so painted for the first time) when there is none.
    const HWND hwnd = window->CreateWnd(nullptr, L"DuiLib paint without buffer", L"DuiPaintNoBuffer", kWindowPopup);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_NE(window->Manager().GetRoot(), nullptr);
    RECT client{};
    GetClientRect(hwnd, &client);
    ASSERT_GT(client.right, 100);
    ASSERT_GT(client.bottom, 100);

    // The tree drawn into a memory DC while there is memory; this also loads GDI+, which the
    // window's paint then finds loaded.
    const std::vector<DWORD> drawn = DrawnPixels(client.right, client.bottom, [&](HDC dc) {
        SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    });

    AddressSpaceTaken taken;
    ASSERT_FALSE(DibPossible(client.right, 128 * 1024 / client.right)) << "a back buffer could still be made";
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    RECT pending{};
    ASSERT_FALSE(GetUpdateRect(hwnd, &pending, FALSE)) << "the paint did not happen";
    taken.Release();

    // What the window shows now.
    const std::vector<DWORD> shown = DrawnPixels(client.right, client.bottom, [&](HDC dc) {
        HDC windowDc = GetDC(hwnd);
        BitBlt(dc, 0, 0, client.right, client.bottom, windowDc, 0, 0, SRCCOPY);
        ReleaseDC(hwnd, windowDc);
    });
    // The skin's top bar and background are there.
    const auto at = [&](const std::vector<DWORD>& pixels, int x, int y) {
        return pixels[static_cast<size_t>(y) * client.right + x] & 0xFFFFFF;
    };
    EXPECT_EQ(at(drawn, client.right / 2, 30), 0xDDE6EEu);
    EXPECT_EQ(at(drawn, 5, client.bottom / 2 + 150), 0xF0F4F8u);
    // The edit box is left out: its native window draws itself, and on the window's DC the
    // smoothed edge of the frame around it is clipped at that window.
    CControlUI* box = window->Manager().FindControl(L"ebPwd");
    ASSERT_NE(box, nullptr);
    RECT edit = box->GetPos();
    InflateRect(&edit, 1, 1);
    int differences = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            const POINT p{x, y};
            if (!PtInRect(&edit, p) && at(shown, x, y) != at(drawn, x, y)) ++differences;
        }
    EXPECT_EQ(differences, 0);
    DestroyWindow(hwnd);
}

}  // namespace
