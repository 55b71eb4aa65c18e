/*
 * Paints the numbers of the text blocks on screen and works out how wide their column must be. It
 * keeps no copy of the text: each paint asks the editor for its line count, marked lines, line
 * height and scroll offset, so a change in one of these needs a repaint. The width starts at zero,
 * so fitLines() has to run before preferredWidth() or sizeHint() is of use.
 */
#include "editor/code_editor_gutter.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QWheelEvent>

#include "editor/code_editor.h"
#include "theme.h"

namespace {

constexpr qreal kNumberSize = 11.5;
constexpr int kNumberRightInset = 10;
constexpr int kNumberLeftInset = 4;
constexpr int kCornerRadius = theme::radius::medium;

QFont numberFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Pixels to points at 96 dots per inch: 11.5 becomes 8.625.
    font.setPointSizeF(kNumberSize * 72.0 / 96.0);
    return font;
}

} // namespace

CodeEditorGutter::CodeEditorGutter(CodeEditor *editor) : QWidget(editor), m_editor(editor), m_font(numberFont())
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

bool CodeEditorGutter::fitLines(int lines)
{
    int width = lines < 100 ? 40 : lines < 1000 ? 48 : 56;
    // Beyond five digits the numbers need more room than the last step gives.
    if (lines >= 100000) {
        // Measured in bold, the wider weight a marked line's number is drawn in.
        QFont bold = m_font;
        bold.setBold(true);
        width = qMax(width, QFontMetrics(bold).horizontalAdvance(QString::number(lines)) + kNumberLeftInset +
                                kNumberRightInset);
    }
    if (width == m_width)
        return false;
    m_width = width;
    updateGeometry();
    return true;
}

void CodeEditorGutter::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The editor's rounded corners also cut the gutter's background.
    QPainterPath clip;
    // The rectangle reaches one radius past the right edge, so only the left corners are rounded
    // within the widget.
    clip.addRoundedRect(QRectF(rect()).adjusted(0, 0, kCornerRadius, 0), kCornerRadius - 1, kCornerRadius - 1);
    painter.setClipPath(clip);
    painter.fillRect(rect(), theme::color::surfaceMuted);
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(m_font);

    const int lines = m_editor->lineCount();
    const std::optional<int> errorLine = m_editor->errorLine();
    const qreal box = m_editor->lineBox();
    // Block positions are relative to the viewport; adding this brings them into the gutter's
    // coordinates.
    const qreal top = m_editor->viewport()->geometry().top() - geometry().top();
    const QPointF offset = m_editor->contentOffset();
    painter.setClipRect(QRectF(0, top, width(), m_editor->viewport()->height()));

    for (QTextBlock block = m_editor->firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const QRectF bounds = m_editor->blockBoundingGeometry(block).translated(offset);
        const qreal y = top + bounds.top();
        // Blocks run downwards, so nothing after this one can touch the area being repainted.
        if (y > event->rect().bottom())
            break;
        const int number = block.blockNumber() + 1;
        const bool marked = ((errorLine && *errorLine == number) || m_editor->isMarkedLine(number)) && number <= lines;
        if (marked)
            painter.fillRect(QRectF(0, y, width(), bounds.height()), theme::color::errorLineTint);
        QFont font = m_font;
        font.setWeight(marked ? QFont::Bold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(marked ? theme::color::error : theme::color::textFaint);
        // A wrapped block can be several rows high; the height of one row keeps the number beside
        // the first.
        painter.drawText(QRectF(kNumberLeftInset, y, width() - kNumberLeftInset - kNumberRightInset, box),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(number));
    }
}

void CodeEditorGutter::wheelEvent(QWheelEvent *event)
{
    // An ignored event would go on to the parent editor and scroll it.
    event->accept();
}

void CodeEditorGutter::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}
