#pragma once
// The entry viewer's format bar: "View as", one chip per format, the "Tree" / "Text" switch and
// the "Query" button for JSON, then Export and Copy, each of which can show its two-second confirmation ("Saved!",
// "Copied!"). Copy copies by itself; the viewer shows Export's confirmation.

#include <QWidget>
#include <array>

#include "core/formats/format_converter.h"
#include "widgets/copy_button.h"

class Chip;
class QPushButton;
class QToolButton;
class TreeTextSwitch;

class ViewEntryFormatBar : public QWidget {
    Q_OBJECT
public:
    // `copyText` gives what Copy puts on the clipboard.
    explicit ViewEntryFormatBar(CopyButton::TextSource copyText, QWidget *parent = nullptr);

    // Marks the chip of `format` as chosen.
    void setFormat(quorvel::Format format);
    // Marks "Tree" or "Text"; the switch and "Query" show only while the format is JSON.
    void setTreeMode(bool tree, bool available);
    // Export and Copy work only while there is a converted text.
    void setActionsEnabled(bool enabled);
    void setSaved(bool saved);

    [[nodiscard]] Chip *chip(quorvel::Format format) const;
    [[nodiscard]] Chip *treeChip() const;
    [[nodiscard]] Chip *textChip() const;
    [[nodiscard]] QToolButton *queryButton() const
    {
        return m_query;
    }
    [[nodiscard]] QPushButton *exportButton() const
    {
        return m_export;
    }
    [[nodiscard]] CopyButton *copyButton() const
    {
        return m_copy;
    }

signals:
    // A chip was clicked, also the one already chosen.
    void formatClicked(quorvel::Format format);
    void exportClicked();
    // "Tree" (true) or "Text" (false) was clicked.
    void treeModeClicked(bool tree);
    void queryClicked();

private:
    std::array<Chip *, quorvel::kAllFormats.size()> m_chips{};
    TreeTextSwitch *m_switch = nullptr;
    QToolButton *m_query = nullptr;
    QPushButton *m_export = nullptr;
    CopyButton *m_copy = nullptr;
};
