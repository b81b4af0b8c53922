// Countdown text and the UI language rule.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "desktop_frame.h"

namespace {

// One row per input: the seconds passed in and the exact wide text FormatCountdown must return.
struct CountdownCase {
    int seconds;
    const wchar_t* text;
};

// The format switches at 3600: 3599 gives "59:59", while 3600 gives "1:00:00" with unpadded hours
// that may grow past two digits (360000 gives "100:00:00"). INT_MAX is 2147483647 s, which is
// 596523 h plus 847 s, that is 14 min 7 s, so the top of the range must not overflow.
TEST(FormatCountdown, TwoPartsBelowAnHourThreeFromAnHour) {
    const CountdownCase cases[] = {
        {0, L"00:00"},          {1, L"00:01"},          {59, L"00:59"},
        {60, L"01:00"},         {61, L"01:01"},         {599, L"09:59"},
        {3599, L"59:59"},       {3600, L"1:00:00"},     {3661, L"1:01:01"},
        {5399, L"1:29:59"},     {36000, L"10:00:00"},   {359999, L"99:59:59"},
        {360000, L"100:00:00"}, {INT_MAX, L"596523:14:07"},
    };
    for (const CountdownCase& c : cases) {
        // Copying GetData into std::wstring makes EXPECT_EQ compare contents rather than pointers,
        // and the streamed seconds name the failing row.
        EXPECT_EQ(std::wstring(a::FormatCountdown(c.seconds).GetData()), c.text) << c.seconds << " s";
    }
}

// Negative input is clamped to the zero display, down to INT_MIN, where negating the value would
// overflow.
TEST(FormatCountdown, NegativeShowsZero) {
    EXPECT_EQ(std::wstring(a::FormatCountdown(-1).GetData()), L"00:00");
    EXPECT_EQ(std::wstring(a::FormatCountdown(INT_MIN).GetData()), L"00:00");
}

// Only 0x0804 and 0x0404 may count. The other Chinese sublanguages share the primary language
// 0x04, so a check on the primary language alone would fail their rows.
TEST(UiLanguage, ChineseOnlyForThePrcAndTaiwan) {
    const struct {
        LANGID language;
        bool chinese;
    } cases[] = {
        {0x0804, true},   // Chinese (PRC)
        {0x0404, true},   // Chinese (Taiwan)
        {0x0C04, false},  // Chinese (Hong Kong)
        {0x1004, false},  // Chinese (Singapore)
        {0x1404, false},  // Chinese (Macao)
        {0x0004, false},  // neutral Chinese
        {0x0409, false},  // English (US)
        {0x0809, false},  // English (UK)
        {0x0411, false},  // Japanese
        {0x0000, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a::IsChineseUiLanguage(c.language), c.chinese) << std::hex << c.language;
    }
}

}  // namespace
