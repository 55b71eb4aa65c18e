#pragma once
// The theme's colours for what happened to a value in a comparison.

#include <QColor>
#include <cstdint>

enum class LineMark : std::uint8_t;

// The pale background of a changed line.
[[nodiscard]] QColor lineBackgroundColor(LineMark mark);
// The strong colour: the bar of a missing value, the kind in the list of differences.
[[nodiscard]] QColor markStrongColor(LineMark mark);
