// The product skin laid out by a real DesktopFrame at every supported screen: sizes from
// 800x600 to 3840x2160 at 96 to 192 DPI (those that leave at least 800x600 at 96 DPI, as a
// scale that leaves less is not offered), in Use mode with the countdown and in Rest mode.
// Registered once more under a Chinese UI language: the captions decide the widths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_fixture.h"
#include "test_support.h"

namespace {

using desktop_testing::DesktopFrameTest;
using DuiLib::CControlUI;

struct Screen {
    int width, height, dpi;
};

std::vector<Screen> SupportedScreens() {
    const SIZE sizes[] = {{800, 600}, {1024, 768}, {1280, 800}, {1366, 768}, {1920, 1080}, {2560, 1080}, {3840, 2160}};
    std::vector<Screen> screens;
    for (const SIZE& size : sizes)
        for (int dpi : {96, 120, 144, 192})
            if (size.cx * 96 / dpi >= 800 && size.cy * 96 / dpi >= 600) screens.push_back({size.cx, size.cy, dpi});
    return screens;
}

// The visible controls that draw content of their own: those without a visible child.
void CollectLeaves(CControlUI* control, std::vector<CControlUI*>& leaves) {
    if (!control || !control->IsVisible()) return;
    auto* container = dynamic_cast<DuiLib::CContainerUI*>(control);
    bool visibleChild = false;
    if (container)
        for (int i = 0; i < container->GetCount(); ++i)
            if (container->GetItemAt(i)->IsVisible()) {
                visibleChild = true;
                CollectLeaves(container->GetItemAt(i), leaves);
            }
    if (!visibleChild) leaves.push_back(control);
}

std::string Describe(CControlUI* control) {
    const RECT rc = control->GetPos();
    const std::wstring name = control->GetName().GetData();
    return std::string(name.begin(), name.end()) + " (" + std::to_string(rc.left) + "," + std::to_string(rc.top) + ")-(" +
           std::to_string(rc.right) + "," + std::to_string(rc.bottom) + ")";
}

class LayoutTest : public DesktopFrameTest {
protected:
    void SetUp() override {
        DesktopFrameTest::SetUp();
        desktop_testing::UseSkin(testing_support::BinPath(L"skin"));
    }

    // The window at the screen's size and DPI, the skin laid out over all of it.
    void LayOutAt(const Screen& screen) {
        SendMessageW(hwnd, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(screen.dpi, screen.dpi), 0);
        SetWindowPos(hwnd, nullptr, 0, 0, screen.width, screen.height, SWP_NOZORDER | SWP_NOACTIVATE);
        Control(L"lytRoot")->GetManager()->SetRootRect(RECT{});
    }

    // What the window draws in `rc`.
    std::vector<DWORD> Drawn(const RECT& rc) const {
        return testing_support::DrawnPixels(rc.right - rc.left, rc.bottom - rc.top, [&](HDC dc) {
            SetViewportOrgEx(dc, -rc.left, -rc.top, nullptr);
            SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        });
    }

    // The layers a person sees in the mode: the day or the night, and the parents' bar.
    void ExpectNoOverlapAndNoCutText(const wchar_t* scene) {
        std::vector<CControlUI*> leaves;
        CollectLeaves(Control(scene), leaves);
        CollectLeaves(Control(L"lytBottom"), leaves);
        ASSERT_GT(leaves.size(), 4u);
        for (size_t i = 0; i < leaves.size(); ++i) {
            for (size_t j = i + 1; j < leaves.size(); ++j) {
                RECT both = {};
                const RECT one = leaves[i]->GetPos(), other = leaves[j]->GetPos();
                EXPECT_FALSE(IntersectRect(&both, &one, &other))
                    << Describe(leaves[i]) << " overlaps " << Describe(leaves[j]);
            }
            ExpectTextWhole(leaves[i]);
        }
    }

    // The control's text is drawn clipped to the control: text that reaches an edge of it
    // is cut there. Its pixels are those that change when the text goes.
    void ExpectTextWhole(CControlUI* control) {
        const DuiLib::CStdString text = control->GetText();
        if (text.IsEmpty() || dynamic_cast<DuiLib::CEditUI*>(control)) return;
        const RECT rc = control->GetPos();
        const int width = rc.right - rc.left, height = rc.bottom - rc.top;
        ASSERT_GT(width, 2) << Describe(control);
        ASSERT_GT(height, 2) << Describe(control);
        const std::vector<DWORD> with = Drawn(rc);
        control->SetText(L"");
        const std::vector<DWORD> without = Drawn(rc);
        control->SetText(text);
        int textPixels = 0;
        std::string cut;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t at = static_cast<size_t>(y) * width + x;
                if (with[at] == without[at]) continue;
                ++textPixels;
                const char* edge = x == 0 ? "left" : x == width - 1 ? "right" : y == 0 ? "top" : y == height - 1 ? "bottom" : nullptr;
                if (edge && cut.find(edge) == std::string::npos) cut += std::string(" ") + edge;
            }
        EXPECT_GT(textPixels, 0) << Describe(control) << ": no text drawn";
        EXPECT_TRUE(cut.empty()) << Describe(control) << ": its text is cut at the" << cut;
    }
};

TEST_F(LayoutTest, ContentNeitherOverlapsNorIsCutAtAnySupportedScreenInThisLanguage) {
    desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 45, "timeRest": 10})");
    Open();
    ASSERT_TRUE(Visible(L"lytUseTimer"));
    for (const Screen& screen : SupportedScreens()) {
        SCOPED_TRACE(testing::Message() << "use, " << screen.width << "x" << screen.height << " at " << screen.dpi << " DPI");
        LayOutAt(screen);
        ExpectNoOverlapAndNoCutText(L"lytDay");
    }
}

TEST_F(LayoutTest, RestNeitherOverlapsNorIsCutAtAnySupportedScreenInThisLanguage) {
    desktop_testing::WriteKidSettings(R"({"timeEnabled": true, "timeUse": 0, "timeRest": 10})");
    Open();
    Tick(a::kUseTimerId);
    ASSERT_TRUE(Visible(L"lytRestTimer"));
    for (const Screen& screen : SupportedScreens()) {
        SCOPED_TRACE(testing::Message() << "rest, " << screen.width << "x" << screen.height << " at " << screen.dpi << " DPI");
        LayOutAt(screen);
        ExpectNoOverlapAndNoCutText(L"lytRestTimer");
    }
}

}  // namespace
