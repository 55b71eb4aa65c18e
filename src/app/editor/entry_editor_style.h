#pragma once
// What the entry editor's pieces share of their look: the five formats in chip order, the small
// captions, the bands across the panel and the badge colours.

#include <QString>
#include <array>

#include "core/format.h"
#include "widgets/badge.h"

class QLabel;
class QWidget;

namespace entry_editor {

// A format's chip: its label and icon.
struct FormatRow {
    quorvel::Format format;
    QString label;
    QString icon;
};

// JSON, YAML, XML, TOML, properties, in chip order.
[[nodiscard]] const std::array<FormatRow, 5> &formatRows();
[[nodiscard]] const FormatRow &formatRowOf(quorvel::Format format);

// A muted caption ("Name", "Paste format:", "Output format:").
[[nodiscard]] QLabel *caption(const QString &text, QWidget *parent);
// A band across the panel (the header, the source strip), styled by its object name `name`.
[[nodiscard]] QWidget *band(QWidget *parent, const QString &name);

[[nodiscard]] Badge::Style okStyle();
[[nodiscard]] Badge::Style errorStyle();
[[nodiscard]] Badge::Style violetStyle();
[[nodiscard]] Badge::Style blueStyle();

} // namespace entry_editor
