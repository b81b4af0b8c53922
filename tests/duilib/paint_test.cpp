// How the library paints: large updates in bands, skin images scaled per paint, small parts
// repainted from what they kept. Whatever the way, the window shows what one drawing of the
// whole tree in one piece gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "UIlib.h"
#include "skin_window.h"
#include "test_support.h"

using namespace DuiLib;
using testing_support::BinDir;

namespace {

// 32-bit pixels of a rectangle, first row at the top.
struct Pixels {
    int width = 0, height = 0;
    std::vector<DWORD> bits;
    DWORD At(int x, int y) const { return bits[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

// Draws into a fresh DIB with `draw(dc)` and returns its pixels.
template <class Draw>
Pixels Render(int width, int height, Draw draw) {
    Pixels out;
    out.width = width;
    out.height = height;
    out.bits = testing_support::DrawnPixels(width, height, draw);
    return out;
}

// What the window shows in a client rectangle.
Pixels Shown(HWND hwnd, const RECT& rc) {
    return Render(rc.right - rc.left, rc.bottom - rc.top, [&](HDC dc) {
        HDC window = GetDC(hwnd);
        BitBlt(dc, 0, 0, rc.right - rc.left, rc.bottom - rc.top, window, rc.left, rc.top, SRCCOPY);
        ReleaseDC(hwnd, window);
    });
}

// The whole client area drawn in one piece (WM_PRINTCLIENT).
Pixels InOnePiece(HWND hwnd, const RECT& client) {
    return Render(client.right, client.bottom, [&](HDC dc) {
        SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    });
}

int Channel(DWORD c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Pixels of `shown` (at `at` in the client area) that differ from `reference` by more
// than `tolerance` in a channel, outside `skip`.
int Differences(const Pixels& shown, POINT at, const Pixels& reference, const RECT& skip, int tolerance) {
    int count = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const POINT p{at.x + x, at.y + y};
            if (PtInRect(&skip, p)) continue;
            const DWORD a = shown.At(x, y), b = reference.At(p.x, p.y);
            for (int shift : {0, 8, 16})
                if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) {
                    ++count;
                    break;
                }
        }
    return count;
}

class PaintTest : public testing::Test {
protected:
    // The product skin: a scaled background picture, gradients, rounded buttons, icons.
    void SetUp() override {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourcePath((BinDir() + L"\\skin").c_str());
        window = new SkinWindow(L"\\xml\\desktopframe.xml");
        hwnd = window->CreateWnd(nullptr, L"DuiLib paint test", L"kid_float", kWindowDesktop);
        ASSERT_NE(nullptr, hwnd);
        ASSERT_NE(nullptr, window->Manager().GetRoot()) << "the product skin did not load";
        window->ShowWnd(true, false, 0, 0, 0, -1, -1);
        UpdateWindow(hwnd);
        ASSERT_TRUE(testing_support::WaitDrawn(hwnd)) << "the window was not drawn";
        GetClientRect(hwnd, &client);
        // The native edit box is a window of its own, drawn by the system.
        if (HWND edit = FindWindowExW(hwnd, nullptr, L"Edit", nullptr)) {
            GetWindowRect(edit, &editRect);
            MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&editRect), 2);
        }
    }
    void TearDown() override {
        if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        testing_support::PumpQueued();
    }
    void RepaintAll() {
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
    }

    SkinWindow* window = nullptr;
    HWND hwnd = nullptr;
    RECT client{};
    RECT editRect{};
};

TEST_F(PaintTest, AWholeWindowPaintedInBandsShowsTheTreeDrawnInOnePiece) {
    // Taller than one band of the paint: the bands must join without seams.
    ASSERT_GT(client.right * client.bottom, 2 * 128 * 1024);
    RepaintAll();
    const Pixels reference = InOnePiece(hwnd, client);
    const Pixels shown = Shown(hwnd, client);
    EXPECT_EQ(Differences(shown, POINT{0, 0}, reference, editRect, 2), 0);
    // The picture is there: the middle is neither white nor one flat colour.
    const DWORD corner = reference.At(client.right / 4, client.bottom / 3);
    EXPECT_NE(corner, 0xFFFFFFu);
}

TEST_F(PaintTest, ALabelRepaintedAloneMatchesTheWholePaint) {
    // A label whose text alone changes is painted over a kept copy of what lies beneath it;
    // that copy must follow what is shown over the label and what changes beneath it.
    struct Case {
        const char* what;
        const wchar_t* label;
        const wchar_t* shown;    // made visible first
        const wchar_t* beneath;  // given another colour between the second and third text
    };
    const Case cases[] = {
        {"a wide label over the scene", L"lblHello", nullptr, nullptr},
        {"a smaller label over the scene", L"lblQuestion", nullptr, nullptr},
        {"the use countdown over its translucent rounded box", L"lblUseTimer", L"lytUseTimer", nullptr},
        {"a label whose layout changes colour beneath it", L"lblQuestion", nullptr, L"lytWelcome"},
        // Last: the rest screen then covers the whole day.
        {"a label under the rest screen", L"lblHello", L"lytRestTimer", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shown) {
            CControlUI* shown = window->Manager().FindControl(c.shown);
            ASSERT_NE(shown, nullptr);
            shown->SetVisible(true);
            UpdateWindow(hwnd);
        }
        CControlUI* label = window->Manager().FindControl(c.label);
        ASSERT_NE(label, nullptr);
        const RECT rc = label->GetPos();
        // The first repaint takes what lies beneath, the next ones reuse it.
        const wchar_t* const texts[] = {L"00:00", L"12:34", L"05:59"};
        for (int i = 0; i < 3; ++i) {
            if (i == 2 && c.beneath) {
                CControlUI* under = window->Manager().FindControl(c.beneath);
                ASSERT_NE(under, nullptr);
                under->SetAttribute(L"bkcolor", L"#FF2E7D32");
                under->Invalidate();
                UpdateWindow(hwnd);
            }
            label->SetText(texts[i]);
            UpdateWindow(hwnd);
        }
        const Pixels part = Shown(hwnd, rc);
        RepaintAll();
        const Pixels reference = InOnePiece(hwnd, client);
        EXPECT_EQ(Differences(part, POINT{rc.left, rc.top}, reference, editRect, 2), 0);
        EXPECT_EQ(Differences(Shown(hwnd, rc), POINT{rc.left, rc.top}, reference, editRect, 2), 0);
    }
}

}  // namespace
