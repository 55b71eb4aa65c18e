/*
 * Carries an output offset back to a step's input by binary search over its edits, which relies on
 * their being recorded from left to right.
 */
#include "core/autofix/repair_log.h"

#include <algorithm>

namespace quorvel::autofix {

std::size_t StepLog::inputOffset(std::size_t out) const
{
    // The last edit that starts at or before `out`.
    const auto after = std::upper_bound(m_edits.begin(), m_edits.end(), out,
                                        [](std::size_t o, const Edit &e) { return o < e.outBegin; });
    if (after == m_edits.begin())
        return out;
    const Edit &edit = *(after - 1);
    if (out < edit.outEnd)
        return edit.inBegin + std::min(out - edit.outBegin, edit.inEnd - edit.inBegin);
    // Text after an edit keeps its distance from it: with bytes 0 to 3 turned into 0 to 5, output
    // 9 gives 3 + 4 = 7.
    return edit.inEnd + (out - edit.outEnd);
}

} // namespace quorvel::autofix
