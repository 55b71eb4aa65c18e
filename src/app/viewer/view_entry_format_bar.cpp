/*
 * Builds the bar and turns clicks into signals without changing its own marks. The owner decides
 * what a click means and answers through setFormat, setTreeMode, setActionsEnabled and setSaved.
 * The chips follow the order of quorvel::kAllFormats, and that shared order is what links a format
 * to its chip when marking one or looking one up.
 */
#include "viewer/view_entry_format_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "theme.h"
#include "tree/tree_text_switch.h"
#include "widgets/buttons.h"
#include "widgets/chip.h"
#include "widgets/flow_layout.h"
#include "widgets/two_part_row.h"

namespace {

using quorvel::Format;

// Both members point to string literals, which live as long as the program, so a copy can be
// returned freely.
struct FormatLook {
    const char *label;
    const char *icon;
};

// The viewer's own labels and icons; the editor's chips differ ("Props", list_alt).
FormatLook lookOf(Format format)
{
    switch (format) {
    case Format::json:
        return {"JSON", "data_object"};
    case Format::yaml:
        return {"YAML", "format_align_left"};
    case Format::xml:
        return {"XML", "code"};
    case Format::toml:
        return {"TOML", "settings"};
    case Format::properties:
        return {"Properties", "tune"};
    }
    // Reached only by a value outside the cases above, which then looks like JSON. Without a
    // default label in the switch, compilers can warn when a new format has no case.
    return {"JSON", "data_object"};
}

// Shared by the constructor and setSaved, so the button returns to exactly the label and icon it
// began with.
const QString kExport = QStringLiteral("Export");
const QString kExportIcon = QStringLiteral("download");

} // namespace

// The caption, chips and switch flow over as many rows as the width needs; Export and Copy stay
// together at the right, beside them or under them.
ViewEntryFormatBar::ViewEntryFormatBar(CopyButton::TextSource copyText, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ViewEntryFormatBar"));
    auto *formats = new QWidget(this);
    auto *formatRow = new FlowLayout(formats, 8);
    formatRow->setRowAlignment(Qt::AlignLeft);

    auto *caption = new QLabel(QStringLiteral("View as"), formats);
    caption->setFont(theme::uiFont(13, QFont::Medium));
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, theme::color::textMuted);
    caption->setPalette(p);
    caption->setContentsMargins(0, 0, 4, 0);
    formatRow->addWidget(caption);

    // The array takes its size from kAllFormats, so the index fits both, and a format added there
    // gets its chip here.
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        const Format format = quorvel::kAllFormats[i];
        const FormatLook look = lookOf(format);
        auto *chip =
            new Chip(QString::fromLatin1(look.icon), QString::fromLatin1(look.label), theme::color::primary, formats);
        chip->setObjectName(QStringLiteral("chip.") + QString::fromLatin1(look.label));
        chip->setUnselectedFill(theme::color::surfaceSunken);
        // The chips are marked by setFormat only, so a click on the chosen chip keeps it chosen.
        connect(chip, &Chip::clicked, this, [this, format] { emit formatClicked(format); });
        m_chips[i] = chip;
        formatRow->addWidget(chip);
    }
    // The switch and the query button stay together, a little apart from the formats.
    auto *modes = new QWidget(formats);
    auto *modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(4, 0, 0, 0);
    modeRow->setSpacing(8);
    m_switch = new TreeTextSwitch(modes);
    // Joins signal to signal, so the bool passes through unchanged and the bar's users need not
    // know the inner switch.
    connect(m_switch, &TreeTextSwitch::treeModeClicked, this, &ViewEntryFormatBar::treeModeClicked);
    modeRow->addWidget(m_switch);
    m_query = makeIconButton(QStringLiteral("manage_search"), QStringLiteral("Query with JSONPath (Ctrl+J)"),
                             theme::color::primary, theme::color::surfaceHover, modes, 20);
    m_query->setObjectName(QStringLiteral("queryButton"));
    m_query->setAccessibleName(QStringLiteral("Query"));
    connect(m_query, &QToolButton::clicked, this, &ViewEntryFormatBar::queryClicked);
    modeRow->addWidget(m_query);
    formatRow->addWidget(modes);

    auto *actions = new QWidget(this);
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    m_export = makeOutlinedButton(kExportIcon, kExport, theme::color::success, actions);
    m_export->setObjectName(QStringLiteral("exportButton"));
    connect(m_export, &QPushButton::clicked, this, &ViewEntryFormatBar::exportClicked);
    actionRow->addWidget(m_export);
    // Its confirmation turns the outline green too, as Export's does.
    m_copy = new CopyButton(QStringLiteral("Copy"),
                            {CopyButton::Shape::outlined, theme::color::primary, theme::color::confirmed, true},
                            std::move(copyText), actions);
    m_copy->setObjectName(QStringLiteral("copyButton"));
    actionRow->addWidget(m_copy);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new TwoPartRow(formats, actions, Qt::AlignRight, this));

    // Needs the chips, the switch and the query button to exist, so it comes last. The bar starts
    // with JSON and "Text" marked and the switch visible.
    setFormat(Format::json);
    setTreeMode(false, true);
}

// The mark is set even when the switch is being hidden, so it is already right when the switch
// appears again.
void ViewEntryFormatBar::setTreeMode(bool tree, bool available)
{
    m_switch->setTreeMode(tree);
    m_switch->setVisible(available);
    m_query->setVisible(available);
}

// Visits every chip, so the earlier choice is unmarked in the same pass. A format absent from
// kAllFormats would leave no chip marked.
void ViewEntryFormatBar::setFormat(Format format)
{
    for (std::size_t i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(quorvel::kAllFormats[i] == format);
}

void ViewEntryFormatBar::setActionsEnabled(bool enabled)
{
    m_export->setEnabled(enabled);
    m_copy->setEnabled(enabled);
}

// Switches Export between its normal look and its confirmation. There is no timer here: the caller
// passes true after a save and must pass false later to bring the normal look back. Label, style
// and icon are set in both cases, so repeated calls with the same value do no harm.
void ViewEntryFormatBar::setSaved(bool saved)
{
    // The confirmation colours label, icon and outline alike.
    const QColor ink = saved ? theme::color::confirmed : theme::color::success;
    m_export->setText(saved ? QStringLiteral("Saved!") : kExport);
    m_export->setStyleSheet(saved ? theme::outlinedButtonStyle(ink, ink) : theme::outlinedButtonStyle(ink));
    setButtonIcon(m_export, saved ? QStringLiteral("check") : kExportIcon, ink);
}

// Defined here because the header only forward-declares TreeTextSwitch, whose full type this call
// needs.
Chip *ViewEntryFormatBar::treeChip() const
{
    return m_switch->treeChip();
}

Chip *ViewEntryFormatBar::textChip() const
{
    return m_switch->textChip();
}

// Uses the enum's value as the index, while the constructor fills the array in kAllFormats order.
// The two agree only while kAllFormats lists the formats by ascending value from 0 without gaps;
// reordering either one would return the wrong chip. The index is not range-checked.
Chip *ViewEntryFormatBar::chip(Format format) const
{
    return m_chips[static_cast<std::size_t>(format)];
}
