/*
 * Maps a line mark to a theme colour by plain switches, one for fills and one for bars and text.
 */
#include "compare/difference_colors.h"

#include "compare/compare_result.h"
#include "theme.h"

QColor lineBackgroundColor(LineMark mark)
{
    switch (mark) {
    case LineMark::added:
        return theme::color::diffAdded;
    case LineMark::removed:
        return theme::color::diffRemoved;
    case LineMark::changed:
        return theme::color::diffChanged;
    case LineMark::moved:
        return theme::color::diffMoved;
    // Listed instead of a default, so a compiler can warn when a new mark has no case.
    case LineMark::none:
        break;
    }
    return Qt::transparent;
}

QColor markStrongColor(LineMark mark)
{
    switch (mark) {
    case LineMark::added:
        return theme::color::diffAddedStrong;
    case LineMark::removed:
        return theme::color::diffRemovedStrong;
    case LineMark::changed:
        return theme::color::diffChangedStrong;
    case LineMark::moved:
        return theme::color::diffMovedStrong;
    case LineMark::none:
        break;
    }
    // Unlike the transparent fallback for fills, this one stays visible when used as a text
    // colour.
    return theme::color::textMuted;
}
