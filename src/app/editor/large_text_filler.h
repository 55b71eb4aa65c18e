#pragma once
// Puts a large text into a text document slice by slice between other events, so the window
// stays responsive while the document is built: slices of about 64 K characters, each ended at a
// line feed (some 3,000 lines, about 10 ms each). The document records no undo steps meanwhile.

#include <QObject>
#include <QString>

class QTextDocument;

class LargeTextFiller : public QObject {
    Q_OBJECT
public:
    explicit LargeTextFiller(QTextDocument *document, QObject *parent = nullptr);

    // Empties the document and starts putting `text` in (a fill under way gives way to it).
    void start(const QString &text);
    // Ends the fill where it is and lets the document record undo steps again; returns how many
    // characters of the text are in.
    qsizetype stop();
    [[nodiscard]] bool isFilling() const
    {
        return m_filling;
    }

signals:
    // The last slice is in (not after stop()).
    void finished();

private:
    void schedule();
    void fillSlice();

    QTextDocument *m_document;
    QString m_text;
    qsizetype m_filled = 0;
    bool m_filling = false;
    bool m_scheduled = false;
};
