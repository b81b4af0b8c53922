// Draws the kid desktop's rest notice over a stand-in browser window, for the README's
// pictures (scripts/screenshot-notice.sh):
//   notice_picture.exe SECONDS_LEFT SECONDS_TO_RUN
// The browser window covers the primary monitor's work area with a children's video page
// (tab strip, address bar, a playing video, the next ones), in Chinese under a Chinese UI
// language; then the product's notice shows for the time left, from the product skin in
// bin\skin. Both windows belong to this process: under Wine on a virtual display, a window
// shown over another program's window by a process whose other window lies beneath it
// stays black.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "desktop_frame.h"
#include "rest_notice.h"
#include "UIlib.h"

namespace {

struct Page {
    const wchar_t* tab;
    const wchar_t* address;
    const wchar_t* title;
    const wchar_t* channel;
    const wchar_t* upNext;
    const wchar_t* next[4];
};

const Page kEnglish = {L"Ocean Friends - Zelvo Kids", L"zelvo://kids/videos/ocean-friends",
                       L"Ocean Friends: The Little Whale Finds Her Song", L"Zelvo Kids Cartoons \u00b7 7 episodes",
                       L"Up next",
                       {L"Counting Stars", L"The Busy Bees", L"Draw a Rocket", L"Rainforest Songs"}};
const Page kChinese = {L"海洋朋友 - Zelvo 儿童", L"zelvo://kids/videos/ocean-friends", L"海洋朋友：小鲸鱼找到了她的歌",
                       L"Zelvo 儿童动画 · 共 7 集", L"接下来播放",
                       {L"和小墨一起数星星", L"忙碌的小蜜蜂盖房子", L"五步画出小火箭", L"雨林里的歌声"}};

// Chosen once in wWinMain before the window exists and read by every paint; English unless the UI
// language check says Chinese.
const Page* g_page = &kEnglish;

// The size is passed negated, so it is the character height in pixels rather than the cell height.
// The caller owns the font and deletes it.
HFONT Font(int size, bool bold) {
    return CreateFontW(-size, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH,
                       L"Microsoft YaHei");
}

// FillRect takes the brush directly, so it needs no selection and is deleted right after.
void Fill(HDC dc, RECT rc, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

// Both fill and outline use the fill colour unless a border is given, CLR_INVALID meaning none.
// The previous brush and pen are selected back before the new ones are deleted, so the DC ends as
// it began and no GDI object is left behind.
void Round(HDC dc, RECT rc, int radius, COLORREF fill, COLORREF border = CLR_INVALID) {
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, border == CLR_INVALID ? fill : border);
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    RoundRect(dc, rc.left, rc.top, rc.right, rc.bottom, radius, radius);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// Named like the GDI call it wraps, which is therefore reached through the global scope inside it.
void Ellipse(HDC dc, RECT rc, COLORREF fill) {
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, fill);
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    ::Ellipse(dc, rc.left, rc.top, rc.right, rc.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// One line, vertically centred in rc, cut with an ellipsis when too long; DT_NOPREFIX keeps an
// ampersand as text.
void Text(HDC dc, const wchar_t* text, RECT rc, int size, bool bold, COLORREF color, UINT format = DT_LEFT) {
    HFONT font = Font(size, bold);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    DrawTextW(dc, text, -1, &rc, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    DeleteObject(font);
}

// A vertical gradient, band by band.
void Gradient(HDC dc, RECT rc, COLORREF top, COLORREF bottom) {
    // Bands are 2 pixels tall, each mixed by its top row y out of h - 1: for h = 100 the last band
    // starts at 98 and lies 98/99 of the way to the bottom colour. The h > 1 test avoids a
    // division by zero for a 1-pixel rectangle.
    const int h = rc.bottom - rc.top;
    for (int y = 0; y < h; y += 2) {
        auto mix = [&](int a, int b) { return a + (b - a) * y / (h > 1 ? h - 1 : 1); };
        // With an odd height the last band would pass rc.bottom by one pixel, so it is cut there.
        RECT band = {rc.left, rc.top + y, rc.right, std::min<LONG>(rc.top + y + 2, rc.bottom)};
        Fill(dc, band, RGB(mix(GetRValue(top), GetRValue(bottom)), mix(GetGValue(top), GetGValue(bottom)),
                           mix(GetBValue(top), GetBValue(bottom))));
    }
}

// The body is a 2:1 ellipse starting at x, the tail triangle reaches half a size back past x, and
// the eye sits near the front. For size 34: body x to x + 68, tail tips at x - 17, eye 6 pixels
// wide at x + 51.
void Fish(HDC dc, int x, int y, int size, COLORREF color) {
    Ellipse(dc, {x, y, x + size * 2, y + size}, color);
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    POINT tail[3] = {{x + size / 5, y + size / 2}, {x - size / 2, y}, {x - size / 2, y + size}};
    Polygon(dc, tail, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    Ellipse(dc, {x + size * 3 / 2, y + size / 4, x + size * 3 / 2 + size / 5, y + size / 4 + size / 5}, RGB(33, 33, 33));
}

// The playing video: sea, sun, a whale and fish, with the player's bar.
void DrawVideo(HDC dc, RECT v) {
    // SaveDC keeps the caller's clip region, so only the drawing up to RestoreDC is held inside
    // the video rectangle.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, v.left, v.top, v.right, v.bottom);
    const int w = v.right - v.left, h = v.bottom - v.top;
    // Sky takes the top two fifths and sea the rest; the row of waves below sits on that same
    // waterline.
    Gradient(dc, {v.left, v.top, v.right, v.top + h * 2 / 5}, RGB(129, 212, 250), RGB(225, 245, 254));
    Gradient(dc, {v.left, v.top + h * 2 / 5, v.right, v.bottom}, RGB(41, 182, 246), RGB(1, 87, 155));
    Ellipse(dc, {v.right - 170, v.top + 30, v.right - 80, v.top + 120}, RGB(255, 238, 88));
    // Seven ellipses, each w/6 + 80 wide and starting 40 left of its step, overlap across the
    // whole waterline; the clip cuts what runs past either edge.
    for (int i = 0; i < 7; ++i) {
        const int x = v.left + i * w / 6 - 40;
        Ellipse(dc, {x, v.top + h * 2 / 5 - 14, x + w / 6 + 80, v.top + h * 2 / 5 + 14}, RGB(79, 195, 247));
    }
    // The whale.
    const int wx = v.left + w / 4, wy = v.top + h / 2;
    // The whale keeps a fixed 300 by 150 size whatever the video size; only its corner follows the
    // rectangle.
    Ellipse(dc, {wx, wy, wx + 300, wy + 150}, RGB(57, 73, 171));
    Ellipse(dc, {wx + 30, wy + 70, wx + 270, wy + 150}, RGB(197, 202, 233));
    HBRUSH brush = CreateSolidBrush(RGB(57, 73, 171));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(57, 73, 171));
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    POINT tail[4] = {{wx + 10, wy + 70}, {wx - 70, wy + 10}, {wx - 40, wy + 75}, {wx - 70, wy + 130}};
    Polygon(dc, tail, 4);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    Ellipse(dc, {wx + 220, wy + 45, wx + 240, wy + 65}, RGB(255, 255, 255));
    Ellipse(dc, {wx + 226, wy + 51, wx + 236, wy + 61}, RGB(33, 33, 33));
    // Three bubbles rise from the whale's back, each 28 pixels higher and larger than the last:
    // 16, 20, then 24 across.
    for (int i = 0; i < 3; ++i) Ellipse(dc, {wx + 150 + i * 18, wy - 40 - i * 28, wx + 166 + i * 22, wy - 24 - i * 24}, RGB(225, 245, 254));
    Fish(dc, v.left + w * 2 / 3, v.top + h * 3 / 5, 34, RGB(255, 167, 38));
    Fish(dc, v.left + w * 3 / 4, v.top + h * 3 / 4, 26, RGB(239, 83, 80));
    Fish(dc, v.left + w / 8, v.top + h * 4 / 5, 22, RGB(255, 213, 79));

    // The player's bar: progress, play button, time.
    Fill(dc, {v.left, v.bottom - 52, v.right, v.bottom}, RGB(38, 50, 56));
    // The track runs from 70 in to 150 before the right edge, so it is w - 220 wide; the played
    // part and the knob sit at 64 percent of it. For a 1000-wide video: track 780, played 499,
    // knob centred at left + 569.
    Fill(dc, {v.left + 70, v.bottom - 30, v.right - 150, v.bottom - 24}, RGB(120, 144, 156));
    Fill(dc, {v.left + 70, v.bottom - 30, v.left + 70 + (w - 220) * 64 / 100, v.bottom - 24}, RGB(255, 87, 34));
    Ellipse(dc, {v.left + 62 + (w - 220) * 64 / 100, v.bottom - 35, v.left + 78 + (w - 220) * 64 / 100, v.bottom - 19},
            RGB(255, 255, 255));
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    HPEN whitePen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    oldBrush = SelectObject(dc, white);
    oldPen = SelectObject(dc, whitePen);
    // Two white bars make the pause sign.
    Rectangle(dc, v.left + 24, v.bottom - 38, v.left + 31, v.bottom - 16);
    Rectangle(dc, v.left + 36, v.bottom - 38, v.left + 43, v.bottom - 16);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(white);
    DeleteObject(whitePen);
    // 12:48 of 20:00 is 768 of 1200 seconds, the same 64 percent the progress bar shows.
    Text(dc, L"12:48 / 20:00", {v.right - 140, v.bottom - 52, v.right - 12, v.bottom}, 15, false, RGB(236, 239, 241),
         DT_RIGHT);
    RestoreDC(dc, saved);
}

// Redraws the whole client area on each paint, layer over layer, so later fills cover earlier ones
// and the order of steps matters.
void Paint(HWND hwnd, HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    // A client rectangle starts at 0, 0, so its right edge is the width.
    const int width = client.right;
    // Tab strip and window buttons.
    Fill(dc, {0, 0, width, 44}, RGB(222, 225, 230));
    // The white tab reaches down to 56 while the toolbar below fills from 44, which covers the
    // tab's lower rounded corners and joins it to the toolbar.
    Round(dc, {12, 8, 330, 56}, 14, RGB(255, 255, 255));
    Ellipse(dc, {28, 18, 46, 36}, RGB(255, 152, 0));
    Text(dc, g_page->tab, {56, 8, 320, 44}, 15, false, RGB(60, 64, 67));
    // The window buttons are placed from the right edge, so they follow the width.
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(95, 99, 104));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, width - 150, 22, nullptr);
    LineTo(dc, width - 136, 22);
    Rectangle(dc, width - 94, 15, width - 81, 28);
    MoveToEx(dc, width - 36, 15, nullptr);
    LineTo(dc, width - 23, 28);
    MoveToEx(dc, width - 23, 15, nullptr);
    LineTo(dc, width - 36, 28);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    // Toolbar with the address.
    Fill(dc, {0, 44, width, 92}, RGB(255, 255, 255));
    for (int i = 0; i < 3; ++i) Ellipse(dc, {16 + i * 40, 56, 40 + i * 40, 80}, RGB(232, 234, 237));
    Round(dc, {140, 52, width - 20, 84}, 30, RGB(241, 243, 244));
    Ellipse(dc, {156, 62, 168, 74}, RGB(67, 160, 71));
    Text(dc, g_page->address, {178, 52, width - 40, 84}, 15, false, RGB(60, 64, 67));
    Fill(dc, {0, 92, width, 93}, RGB(218, 220, 224));

    // The page.
    Fill(dc, {0, 93, width, client.bottom}, RGB(244, 246, 250));
    // Spans 66 percent of the width from x = 32 at 16:9. For a 1920-wide window: right 1267, width
    // 1235, bottom 116 + 694 = 810.
    const RECT video = {32, 116, width * 66 / 100, 116 + (width * 66 / 100 - 32) * 9 / 16};
    DrawVideo(dc, video);
    Text(dc, g_page->title, {video.left, video.bottom + 14, video.right, video.bottom + 50}, 24, true, RGB(38, 50, 56));
    Text(dc, g_page->channel, {video.left, video.bottom + 52, video.right, video.bottom + 78}, 16, false,
         RGB(96, 125, 139));

    // The up-next list fills the space right of the video, 28 pixels after it and 32 before the
    // window edge.
    const int listLeft = video.right + 28, listRight = width - 32;
    Text(dc, g_page->upNext, {listLeft, 110, listRight, 146}, 20, true, RGB(38, 50, 56));
    const COLORREF thumbs[4][2] = {{RGB(57, 73, 171), RGB(255, 241, 118)},
                                   {RGB(255, 202, 40), RGB(121, 85, 72)},
                                   {RGB(236, 64, 122), RGB(255, 255, 255)},
                                   {RGB(67, 160, 71), RGB(174, 213, 129)}};
    // Cards are 118 tall on a 132 step, so 14 pixels apart; the fourth ends at 154 + 3 * 132 + 118
    // = 668, and a shorter client area cuts it off.
    for (int i = 0; i < 4; ++i) {
        const int top = 154 + i * 132;
        Round(dc, {listLeft, top, listRight, top + 118}, 18, RGB(255, 255, 255), RGB(226, 230, 238));
        Round(dc, {listLeft + 10, top + 10, listLeft + 170, top + 108}, 14, thumbs[i][0]);
        Ellipse(dc, {listLeft + 66, top + 35, listLeft + 114, top + 83}, thumbs[i][1]);
        RECT caption = {listLeft + 184, top + 18, listRight - 12, top + 56};
        Text(dc, g_page->next[i], caption, 16, true, RGB(55, 71, 79));
        Text(dc, L"\u25B6 6:30", {listLeft + 184, top + 60, listRight - 12, top + 90}, 14, false, RGB(120, 144, 156));
    }
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Closing the window ends the loop in wWinMain through the quit message; otherwise its timer
    // ends it.
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    int secondsLeft = 300, secondsToRun = 6;
    // swscanf leaves the default in place for any number it cannot read, so an empty command line
    // gives 300 seconds left and 6 to run.
    swscanf(commandLine, L"%d %d", &secondsLeft, &secondsToRun);
    // The same flag picks the page texts here and the notice's language below.
    const bool chinese = a::IsChineseUiLanguage(GetUserDefaultUILanguage());
    if (chinese) g_page = &kChinese;

    WNDCLASSW wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"TamselTestBrowserPage";
    RegisterClassW(&wc);
    RECT work = {};
    // The page covers the work area rather than the whole screen, leaving any taskbar strip
    // uncovered.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // A popup has no system frame or title bar; Paint draws its own tab strip in their place.
    HWND hwnd = CreateWindowW(wc.lpszClassName, g_page->tab, WS_POPUP | WS_VISIBLE, work.left, work.top,
                              work.right - work.left, work.bottom - work.top, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return 1;
    // Painted at once so the page is on screen before the notice is made over it.
    SetForegroundWindow(hwnd);
    UpdateWindow(hwnd);

    DuiLib::CPaintManagerUI::SetInstance(instance);
    // The skin is read from the "skin" folder under the instance path.
    const DuiLib::CStdString skin = DuiLib::CPaintManagerUI::GetInstancePath() + L"skin";
    DuiLib::CPaintManagerUI::SetResourcePath(skin.GetData());
    a::RestNotice notice;
    // Shown with the seconds left from the command line.
    notice.Show(secondsLeft, chinese);
    // Drawn at once: the screen stops changing only with both windows on it
    // (scripts/screenshot-notice.sh waits for that).
    if (HWND shown = FindWindowW(a::kRestNoticeClass, nullptr)) UpdateWindow(shown);

    // The timer belongs to the browser window, and its WM_TIMER is taken straight from the queue
    // and never dispatched, so no window procedure sees it before the loop ends.
    SetTimer(hwnd, 1, static_cast<UINT>(secondsToRun) * 1000, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == hwnd) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Both windows are left for the process exit to take down; only the notice object is destroyed
    // on the way out.
    return 0;
}
