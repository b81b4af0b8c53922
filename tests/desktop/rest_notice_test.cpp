// The rest notice: the crossing rule as a table.
#include <gtest/gtest.h>

#include "rest_notice_crossing.h"

namespace {

// ---------------------------------------------------------------------------
TEST(RestNoticeCrossing, FiresOnlyWhenATickCrossesDownThroughAThreshold) {
    struct Case {
        int before, after, crossed;
    };
    const Case cases[] = {
        {301, 300, 300}, {300, 299, 0},  {360, 359, 0},   // five minutes: the crossing tick only
        {61, 60, 60},    {60, 59, 0},    {120, 119, 0},   // one minute likewise
        {300, 300, 0},   {60, 60, 0},                     // at a threshold without coming from above
        {1, 0, 0},       {0, -1, 0},     {-5, -6, 0},     // the end of the use time is no notice
        {400, 290, 300}, {400, 30, 60},  {3600, 60, 60},  // a jump over both: the lower one
        {299, 400, 0},   {59, 301, 0},                    // upward never
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
        EXPECT_EQ(a::CrossedRestNoticeThreshold(c.before, c.after), c.crossed);
    }
}

}  // namespace
