#pragma once
// The entry viewer's format bar: "View as", one chip per format, then Export and Copy, each of
// which can show its two-second confirmation ("Saved!", "Copied!").

#include <QWidget>
#include <array>

#include "core/formats/format_converter.h"

class Chip;
class QPushButton;

class ViewEntryFormatBar : public QWidget {
    Q_OBJECT
public:
    explicit ViewEntryFormatBar(QWidget *parent = nullptr);

    // Marks the chip of `format` as chosen.
    void setFormat(quorvel::OutputFormat format);
    // Export and Copy work only while there is a converted text.
    void setActionsEnabled(bool enabled);
    void setSaved(bool saved);
    void setCopied(bool copied);

    [[nodiscard]] Chip *chip(quorvel::OutputFormat format) const;
    [[nodiscard]] QPushButton *exportButton() const
    {
        return m_export;
    }
    [[nodiscard]] QPushButton *copyButton() const
    {
        return m_copy;
    }

signals:
    // A chip was clicked, also the one already chosen.
    void formatClicked(quorvel::OutputFormat format);
    void exportClicked();
    void copyClicked();

private:
    std::array<Chip *, quorvel::kAllOutputFormats.size()> m_chips{};
    QPushButton *m_export = nullptr;
    QPushButton *m_copy = nullptr;
};
