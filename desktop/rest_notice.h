// The small notice that tells the child, over whatever they are doing, how much use time
// is left before a rest. It never takes activation, focus, keys or clicks, and goes away
// by itself after a few seconds.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace a {

constexpr wchar_t kRestNoticeClass[] = L"TamselRestNotice";
constexpr UINT_PTR kRestNoticeTimerId = 1;  // the notice window's own timer
constexpr UINT kRestNoticeShowMs = 10000;

// What the notice says for the real time left: a big first line, a smaller second one,
// and both as one sentence (the window's title, for screen readers).
struct RestNoticeText {
    std::wstring headline;
    std::wstring line;
    std::wstring sentence;
};
RestNoticeText MakeRestNoticeText(int secondsLeft, bool chinese);

class RestNoticeWindow;

// Owns the notice window of one desktop frame, on the frame's UI thread.
class RestNotice {
public:
    RestNotice();
    ~RestNotice();
    RestNotice(const RestNotice&) = delete;
    RestNotice& operator=(const RestNotice&) = delete;

    // Shows the notice (or updates the one showing) for `secondsLeft` and starts its own
    // timer anew. Nothing shows when the skin has no notice.
    void Show(int secondsLeft, bool chinese);
    // Takes the notice away at once; nothing happens when none shows.
    void Close();

private:
    std::unique_ptr<RestNoticeWindow> m_window;
};

}  // namespace a
