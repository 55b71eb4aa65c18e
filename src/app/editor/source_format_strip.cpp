/*
 * Builds one chip for each row of formatRows() and a pill that names the conversion. A click only
 * emits sourceChosen; which chip is checked and what the pill says change in setSource, so the
 * receiver has to call it for the choice to show. The constructor does not call it, so the pill
 * has no text until the first setSource.
 */
#include "editor/source_format_strip.h"

#include <QHBoxLayout>
#include <QLabel>

#include "editor/entry_editor_style.h"
#include "theme.h"
#include "widgets/badge.h"
#include "widgets/chip.h"

using namespace entry_editor;

SourceFormatStrip::SourceFormatStrip(QWidget *parent) : QWidget(parent)
{
    // The band is a child so that its style sheet, keyed by its name, styles it alone.
    QWidget *strip = band(this, QStringLiteral("sourceStrip"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(strip);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(8);
    row->addWidget(caption(QStringLiteral("Paste format:"), strip));
    for (const FormatRow &format : formatRows()) {
        const QColor accent =
            format.format == quorvel::Format::json ? theme::color::primary : theme::color::accentViolet;
        auto *chip = new Chip(format.icon, format.label, accent, strip);
        chip->setObjectName(QStringLiteral("sourceChip:") + format.label);
        // The format is copied into the lambda, which runs long after the loop's reference has
        // ended.
        connect(chip, &Chip::clicked, this, [this, f = format.format] { emit sourceChosen(f); });
        m_chips.append(chip);
        row->addWidget(chip);
    }
    row->addStretch(1);
    m_conversionPill = new Badge(QStringLiteral("swap_horiz"), QString(), violetStyle(), strip);
    // Badges keep their own object name (their style sheet uses it); a role names them instead.
    m_conversionPill->setProperty("editorRole", QStringLiteral("conversionPill"));
    row->addWidget(m_conversionPill);
}

void SourceFormatStrip::setSource(quorvel::Format format)
{
    // Chip i belongs to row i because the constructor appended them in that order, so formatRows()
    // must keep its order between calls.
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(formatRows()[std::size_t(i)].format == format);
    // The text is set for JSON too, but the next line hides the pill then.
    m_conversionPill->setText(formatRowOf(format).label + QStringLiteral(" → JSON"));
    m_conversionPill->setVisible(format != quorvel::Format::json);
}
