/*
 * Feeds a document through a zero-delay timer: start() schedules a slice, and fillSlice() inserts
 * it and schedules the next, so other events run in between. m_filled is how far into m_text the
 * document has got.
 */
#include "editor/large_text_filler.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

namespace {

constexpr qsizetype kSliceLength = 1 << 16;

} // namespace

LargeTextFiller::LargeTextFiller(QTextDocument *document, QObject *parent) : QObject(parent), m_document(document) {}

void LargeTextFiller::start(const QString &text)
{
    m_filling = true;
    m_text = text;
    m_filled = 0;
    m_document->setUndoRedoEnabled(false); // the document cannot undo slices
    m_document->clear();
    schedule();
}

void LargeTextFiller::schedule()
{
    // One slice waits at a time, also when a fill stopped and another started before it ran.
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &LargeTextFiller::fillSlice);
}

qsizetype LargeTextFiller::stop()
{
    m_filling = false;
    m_document->setUndoRedoEnabled(true);
    const qsizetype filled = m_filled;
    m_text.clear();
    return filled;
}

void LargeTextFiller::fillSlice()
{
    m_scheduled = false;
    // The timer set before a stop() still fires and must not insert.
    if (!m_filling)
        return;
    // Of 100,000 characters the first slice aims at 65,536 and runs on through the next line feed,
    // or to the end without one.
    qsizetype end = std::min(m_text.size(), m_filled + kSliceLength);
    if (end < m_text.size()) {
        const qsizetype lineFeed = m_text.indexOf(QLatin1Char('\n'), end);
        end = lineFeed < 0 ? m_text.size() : lineFeed + 1;
    }
    QTextCursor cursor(m_document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(m_text.mid(m_filled, end - m_filled));
    m_filled = end;
    // After the last slice m_filling stays true and undo stays off until stop().
    if (m_filled < m_text.size())
        schedule();
    else
        emit finished();
}
