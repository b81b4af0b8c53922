/*
 * Finds the lowest rest notice threshold that one use tick crossed downward.
 */
#include "rest_notice_crossing.h"

namespace a {

int CrossedRestNoticeThreshold(int secondsBefore, int secondsAfter) {
    int crossed = 0;
    // Later, lower matches overwrite earlier ones: 301 to 59 yields 60.
    for (int threshold : kRestNoticeThresholds)
        if (secondsBefore > threshold && secondsAfter <= threshold) crossed = threshold;
    return crossed;
}

}  // namespace a
