#pragma once
// The help's fixed content: the getting-started steps, the features, the tips and the keyboard
// shortcuts, each in the order shown.

#include <span>

#include "theme.h"

namespace help {

struct Step {
    const char *icon;
    theme::Accent accent;
    const char *title;
    const char *body;
    const char *footnote;
};

struct Feature {
    const char *icon;
    theme::Accent accent;
    const char *title;
    const char *body;
};

struct TipRow {
    const char *title;
    const char *text;
};

struct TipSection {
    const char *icon;
    QColor iconColor;
    const char *title;
    std::span<const TipRow> rows;
};

struct Shortcut {
    const char *key;
    const char *description;
};

[[nodiscard]] std::span<const Step> steps();
[[nodiscard]] std::span<const Feature> features();
[[nodiscard]] std::span<const TipSection> tipSections();
[[nodiscard]] std::span<const Shortcut> shortcuts();

} // namespace help
