/*
 * Counts quick ends in a row and refuses another start at the limit.
 */
#include "restart_limit.h"

bool RestartLimit::MayStartAgain() {
    if (GaveUp()) return false;
    const bool quick = m_startedAt && GetTickCount64() - m_startedAt < kQuickEndMs;
    m_startedAt = 0;
    m_quickEnds = quick ? m_quickEnds + 1 : 0;
    return !GaveUp();
}
