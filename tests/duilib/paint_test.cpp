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

// A rectangle of a picture of the whole client area.
Pixels Part(const Pixels& whole, const RECT& rc) {
    Pixels out;
    out.width = rc.right - rc.left;
    out.height = rc.bottom - rc.top;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) out.bits.push_back(whole.bits[static_cast<size_t>(y) * whole.width + x]);
    return out;
}

bool InAny(const std::vector<RECT>& rects, POINT p) {
    for (const RECT& rc : rects)
        if (PtInRect(&rc, p)) return true;
    return false;
}

// Pixels of the client area, outside `skip`, that no longer show `colour`: what was painted.
int PaintedOver(const Pixels& shown, DWORD colour, const std::vector<RECT>& skip) {
    int count = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (!InAny(skip, POINT{x, y}) && shown.At(x, y) != colour) ++count;
    return count;
}

// A control of a tree by name, in trees FindControl does not search (a backdrop).
CControlUI* FindIn(CControlUI* control, const wchar_t* name) {
    if (!control) return nullptr;
    if (control->GetName() == name) return control;
    if (auto* container = dynamic_cast<CContainerUI*>(control))
        for (int i = 0; i < container->GetCount(); ++i)
            if (CControlUI* found = FindIn(container->GetItemAt(i), name)) return found;
    return nullptr;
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
        FindEditRect();
    }
    // The native edit box is a window of its own, drawn by the system.
    void FindEditRect() {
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

TEST_F(PaintTest, TwoLabelsChangedInOneUpdatePaintOnlyTheirOwnRectanglesOverTheirOwnUnderlays) {
    // A rest on two monitors changes the countdown and its copy on the other monitor in one
    // tick. Each label is painted in its own rectangle over what it kept from beneath it, and
    // shows what a whole paint shows; a change beneath that no update announced stays
    // unseen, which shows that neither label was drawn again from the tree. Before each tick
    // the screen outside the labels is covered with a marker colour: what the tick gave the
    // screen there shows (the paint is clipped to the update, so this shows what reached the
    // screen, not what was computed; the underlays kept show that).
    struct Case {
        const char* what;
        bool otherMonitor;         // the content on the right, another monitor's scene left of it
        const wchar_t* labels[2];
        const wchar_t* shown[2];   // made visible first (null: none)
    };
    const Case cases[] = {
        {"two labels of the content far apart", false, {L"lblUseTimer", L"lblHint"}, {L"lytUseTimer", nullptr}},
        {"the rest countdown and its copy on another monitor", true, {L"lblRestTimer", L"lblOtherRestTimer"},
         {L"lytRestTimer", L"lytOtherRest"}},
    };
    const DWORD marker = 0xFF00FF;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CControlUI* backdrop = nullptr;
        if (c.otherMonitor) {
            const RECT other{0, 0, client.right * 3 / 8, client.bottom};
            window->Manager().SetRootRect(RECT{other.right, 0, client.right, client.bottom});
            backdrop = CPaintManagerUI::BuildControls(L"\\xml\\otherscreen.xml");
            ASSERT_NE(backdrop, nullptr);
            window->Manager().AddBackdrop(backdrop, other);
            FindEditRect();
        }
        auto find = [&](const wchar_t* name) {
            CControlUI* found = window->Manager().FindControl(name);
            return found ? found : FindIn(backdrop, name);
        };
        for (const wchar_t* name : c.shown) {
            if (!name) continue;
            CControlUI* shown = find(name);
            ASSERT_NE(shown, nullptr);
            shown->SetVisible(true);
        }
        RepaintAll();
        CControlUI* labels[2] = {find(c.labels[0]), find(c.labels[1])};
        ASSERT_NE(labels[0], nullptr);
        ASSERT_NE(labels[1], nullptr);
        const std::vector<RECT> rects = {labels[0]->GetPos(), labels[1]->GetPos()};
        // Painted by the system alone, outside both labels.
        const RECT elsewhere{0, 0, 32, 32};
        ASSERT_FALSE(InAny(rects, POINT{0, 0}) || InAny(rects, POINT{31, 31}) || InAny(rects, POINT{31, 0}));

        enum class Step { kTick, kChangeBeneathUnseen, kChangeBeneathShown, kSystemUpdateBeside };
        const struct {
            const char* what;
            Step step;
            const wchar_t* text;
        } ticks[] = {
            // Not the skin's "00:00": a text set again changes nothing.
            {"the first tick takes the underlays", Step::kTick, L"09:59"},
            // Given another colour beneath each label without an update: a label painted
            // over its kept underlay still shows the colour before.
            {"a change beneath that nobody announced", Step::kChangeBeneathUnseen, L"12:34"},
            {"the change beneath given to the screen", Step::kChangeBeneathShown, L"05:59"},
            {"the next tick", Step::kTick, L"05:58"},
            {"the system updates more than the labels", Step::kSystemUpdateBeside, L"05:57"},
            // A tick repaints the span of the text that changed, or all of it when the
            // width changes.
            {"a text of another width", Step::kTick, L"9:59"},
            {"a digit in the middle", Step::kTick, L"9:09"},
            {"the first digit", Step::kTick, L"8:09"},
        };
        for (const auto& tick : ticks) {
            SCOPED_TRACE(tick.what);
            if (tick.step == Step::kChangeBeneathShown) {
                for (CControlUI* label : labels) label->GetParent()->Invalidate();
                UpdateWindow(hwnd);
            }
            for (CControlUI* label : labels) label->SetText(tick.text);
            const Pixels reference = InOnePiece(hwnd, client);
            if (tick.step == Step::kChangeBeneathUnseen) {
                for (CControlUI* label : labels) label->GetParent()->SetAttribute(L"bkcolor", L"#FF2E7D32");
                // The change shows in both rectangles when the whole window is painted.
                const Pixels changed = InOnePiece(hwnd, client);
                for (const RECT& rc : rects)
                    ASSERT_GT(Differences(Part(changed, rc), POINT{rc.left, rc.top}, reference, editRect, 2), 0);
            }
            // The labels keep what they showed: a tick may repaint only the digits that change.
            HDC dc = GetDC(hwnd);
            const int saved = SaveDC(dc);
            for (const RECT& rc : rects) ExcludeClipRect(dc, rc.left, rc.top, rc.right, rc.bottom);
            HBRUSH brush = CreateSolidBrush(marker);
            FillRect(dc, &client, brush);
            DeleteObject(brush);
            RestoreDC(dc, saved);
            ReleaseDC(hwnd, dc);
            if (tick.step == Step::kSystemUpdateBeside) InvalidateRect(hwnd, &elsewhere, FALSE);
            UpdateWindow(hwnd);
            for (const RECT& rc : rects)
                EXPECT_EQ(Differences(Shown(hwnd, rc), POINT{rc.left, rc.top}, reference, editRect, 2), 0);
            std::vector<RECT> painted = rects;
            painted.push_back(editRect);
            if (tick.step == Step::kSystemUpdateBeside) {
                EXPECT_EQ(Differences(Shown(hwnd, elsewhere), POINT{0, 0}, reference, editRect, 2), 0);
            } else {
                EXPECT_EQ(PaintedOver(Shown(hwnd, client), marker, painted), 0) << "painted outside the labels";
            }
        }
    }
}

}  // namespace
