#include "viewer/view_entry_format_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/chip.h"

namespace {

using quorvel::OutputFormat;

struct FormatLook {
    const char *label;
    const char *icon;
};

// The viewer's own labels and icons; the editor's chips differ ("Props", list_alt).
FormatLook lookOf(OutputFormat format)
{
    switch (format) {
    case OutputFormat::json:
        return {"JSON", "data_object"};
    case OutputFormat::yaml:
        return {"YAML", "format_align_left"};
    case OutputFormat::xml:
        return {"XML", "code"};
    case OutputFormat::toml:
        return {"TOML", "settings"};
    case OutputFormat::properties:
        return {"Properties", "tune"};
    }
    return {"JSON", "data_object"};
}

// An outlined button in its resting look or in its confirmation look (check mark, green).
void setConfirmation(QPushButton *button, bool confirmed, const QString &icon, const QString &label,
                     const QColor &color, const QString &confirmedLabel)
{
    const QColor ink = confirmed ? theme::color::confirmed : color;
    button->setText(confirmed ? confirmedLabel : label);
    button->setStyleSheet(confirmed ? theme::outlinedButtonStyle(ink, ink) : theme::outlinedButtonStyle(ink));
    setButtonIcon(button, confirmed ? QStringLiteral("check") : icon, ink);
}

const QString kExport = QStringLiteral("Export");
const QString kSaved = QStringLiteral("Saved!");
const QString kCopy = QStringLiteral("Copy");
const QString kCopied = QStringLiteral("Copied!");
const QString kExportIcon = QStringLiteral("download");
const QString kCopyIcon = QStringLiteral("content_copy");

} // namespace

ViewEntryFormatBar::ViewEntryFormatBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ViewEntryFormatBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto *caption = new QLabel(QStringLiteral("View as"), this);
    caption->setFont(theme::uiFont(13, QFont::Medium));
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, theme::color::textMuted);
    caption->setPalette(p);
    row->addWidget(caption);
    row->addSpacing(4);

    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        const OutputFormat format = quorvel::kAllOutputFormats[i];
        const FormatLook look = lookOf(format);
        auto *chip =
            new Chip(QString::fromLatin1(look.icon), QString::fromLatin1(look.label), theme::color::primary, this);
        chip->setObjectName(QStringLiteral("chip.") + QString::fromLatin1(look.label));
        chip->setUnselectedFill(theme::color::surfaceSunken);
        // The chips are marked by setFormat only, so a click on the chosen chip keeps it chosen.
        connect(chip, &Chip::clicked, this, [this, format] { emit formatClicked(format); });
        m_chips[i] = chip;
        row->addWidget(chip);
    }
    row->addStretch(1);

    m_export = makeOutlinedButton(kExportIcon, kExport, theme::color::success, this);
    m_export->setObjectName(QStringLiteral("exportButton"));
    connect(m_export, &QPushButton::clicked, this, &ViewEntryFormatBar::exportClicked);
    row->addWidget(m_export);
    m_copy = makeOutlinedButton(kCopyIcon, kCopy, theme::color::primary, this);
    m_copy->setObjectName(QStringLiteral("copyButton"));
    connect(m_copy, &QPushButton::clicked, this, &ViewEntryFormatBar::copyClicked);
    row->addWidget(m_copy);

    setFormat(OutputFormat::json);
}

void ViewEntryFormatBar::setFormat(OutputFormat format)
{
    for (std::size_t i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(quorvel::kAllOutputFormats[i] == format);
}

void ViewEntryFormatBar::setActionsEnabled(bool enabled)
{
    m_export->setEnabled(enabled);
    m_copy->setEnabled(enabled);
}

void ViewEntryFormatBar::setSaved(bool saved)
{
    setConfirmation(m_export, saved, kExportIcon, kExport, theme::color::success, kSaved);
}

void ViewEntryFormatBar::setCopied(bool copied)
{
    setConfirmation(m_copy, copied, kCopyIcon, kCopy, theme::color::primary, kCopied);
}

Chip *ViewEntryFormatBar::chip(OutputFormat format) const
{
    return m_chips[static_cast<std::size_t>(format)];
}
