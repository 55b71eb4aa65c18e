#pragma once
// The band above the entry editor's columns: "Paste format:" with a chip per source format, and
// for the formats other than JSON the pill that says the text becomes JSON ("YAML → JSON").

#include <QList>
#include <QWidget>

#include "core/format.h"

class Badge;
class Chip;

class SourceFormatStrip : public QWidget {
    Q_OBJECT
public:
    explicit SourceFormatStrip(QWidget *parent = nullptr);

    // Checks the chip of `format` and shows its pill.
    void setSource(quorvel::Format format);

signals:
    void sourceChosen(quorvel::Format format);

private:
    QList<Chip *> m_chips;
    Badge *m_conversionPill = nullptr;
};
