/*
 * Shows a validation error with its line and a caret under the faulty character. errorContextFor
 * turns the raw place into a caption, a line cut to a bounded length and a caret column;
 * withTabsExpanded and drawnColumnOf then have to agree on tab stops so that the caret row matches
 * the line as drawn. setError puts the result into the labels and defers scrolling until the
 * layout has settled. Columns count from 1 in UTF-16 units, whereas drawn columns count a
 * surrogate pair once and a tab up to its next stop. A left click on the panel or its labels emits
 * activated, unless it ended a text selection.
 */
#include "editor/error_context_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "icons.h"
#include "theme.h"

namespace {

// Lines longer than this are shown as a window around the caret, so that a fault in a
// megabyte-long line does not make a megabyte-wide label.
constexpr int kMaxShownLine = 2000;
// Half the window lies before the caret, which leaves the other half for the caret's character and
// what follows it.
constexpr int kShownAroundCaret = kMaxShownLine / 2;
constexpr int kIconSize = 18;

// The line label is rich text, so characters such as < and & in the editor's line have to be
// escaped or they would be read as markup.
QString html(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

// Replaces each tab by the spaces up to the next multiple of kTabWidth. With a width of 4, "ab", a
// tab and "c" give two spaces after "ab", and "c" starts at column 4 counted from 0.
QString withTabsExpanded(const QString &line)
{
    if (!line.contains(QLatin1Char('\t')))
        return line;
    QString shown;
    int column = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\t') {
            const int next = (column / kTabWidth + 1) * kTabWidth;
            shown.append(QString(next - column, QLatin1Char(' ')));
            column = next;
            continue;
        }
        shown.append(c);
        // The second half of a surrogate pair does not advance the column, as the pair draws as
        // one character; counting it would shift every later tab stop.
        if (!c.isLowSurrogate())
            ++column;
    }
    return shown;
}

// Maps a 1-based UTF-16 column of `line` to the 1-based column where it is drawn once tabs are
// expanded. For a tab followed by "x" and a tab width of 4, column 2 gives 5. The tab arithmetic
// must stay the same as in withTabsExpanded, or the caret drifts from its character.
int drawnColumnOf(const QString &line, int column)
{
    int drawn = 0;
    // Only the units before `column` are measured, and never more than the line has.
    const qsizetype end = qMin<qsizetype>(column - 1, line.size());
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = line.at(i);
        if (c == u'\t')
            drawn = (drawn / kTabWidth + 1) * kTabWidth;
        else if (!c.isLowSurrogate() || i == 0 || !line.at(i - 1).isHighSurrogate())
            ++drawn;
    }
    // A column past the end adds one for each missing unit: column 6 of the plain line "abc" gives
    // 3 + 1 + 2 = 6.
    return drawn + 1 + qMax(0, column - 1 - int(line.size()));
}

ErrorContext errorContextFor(const std::optional<QString> &lineText, std::optional<int> line, std::optional<int> column)
{
    ErrorContext context;
    const int lineLength = lineText ? int(lineText->size()) : 1;
    // A missing column counts as 1. The upper limit is one past the last character, so that a
    // fault at the end of the line can still be pointed at.
    context.caretColumn = std::clamp(column.value_or(1), 1, lineLength + 1);
    // Written before the window is cut, so the caption names the column in the whole line and not
    // the one in the window.
    if (line)
        context.caption = QStringLiteral("Line %1, Col %2").arg(*line).arg(context.caretColumn);
    if (lineText) {
        context.lineText = *lineText;
        if (lineText->size() > kMaxShownLine) {
            // For a line of 5000 units and column 3000, `from` is 3000 - 1 - 1000 = 1999. The
            // window holds 2000 units from there and the caret column becomes 1001, which is still
            // the same character.
            const int from = qMax(0, context.caretColumn - 1 - kShownAroundCaret);
            context.lineText = lineText->mid(from, kMaxShownLine);
            context.caretColumn -= from;
        }
        // Measured on the text after the cut, because that is the text setError expands and draws.
        context.drawnColumn = drawnColumnOf(*context.lineText, context.caretColumn);
    }
    return context;
}

ErrorContextPanel::ErrorContextPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("errorContextPanel"));
    setStyleSheet(QStringLiteral("#errorContextPanel { background: %1; border: 1px solid %2; border-radius: %3px; }")
                      .arg(theme::css(theme::color::errorTint), theme::css(theme::color::errorBorder))
                      .arg(theme::radius::medium));
    // The size hint is the largest height allowed, so the panel does not stretch when the column
    // has room to spare.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *icon = new QLabel(this);
    icon->setPixmap(icons::pixmap(QStringLiteral("error_outline"), theme::color::error, kIconSize));
    icon->setFixedSize(kIconSize, kIconSize);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    // Without this QLabel would guess the format, and a message that looks like markup could be
    // rendered as such.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setFont(theme::uiFont(13, QFont::DemiBold));
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(theme::color::errorText)));
    m_caption = new QLabel(this);
    m_caption->setFont(theme::uiFont(12));
    m_caption->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(theme::color::errorText)));
    texts->addWidget(m_message);
    texts->addWidget(m_caption);
    row->addLayout(texts, 1);
    column->addLayout(row);

    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    m_lineText = new QLabel;
    m_lineText->setTextFormat(Qt::RichText);
    m_lineText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lineText->setFont(theme::monoFont(12));
    m_lineText->setContentsMargins(10, 6, 10, 6);
    m_lineText->setObjectName(QStringLiteral("errorLineText"));
    m_lineText->setStyleSheet(
        QStringLiteral("#errorLineText { background: %1; }").arg(theme::css(theme::color::surface)));
    m_lineBox = new QScrollArea(this);
    m_lineBox->setWidget(m_lineText);
    m_lineBox->setWidgetResizable(true);
    m_lineBox->setFrameShape(QFrame::NoFrame);
    m_lineBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lineBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(m_lineBox);

    setToolTip(QStringLiteral("Click to show the error in the editor"));
    // Labels with selectable text handle the mouse themselves, so watching the panel alone would
    // miss clicks on them. The filter sees the release before the label does.
    for (QObject *watched : {static_cast<QObject *>(this), static_cast<QObject *>(m_message),
                             static_cast<QObject *>(m_caption), static_cast<QObject *>(m_lineText)})
        watched->installEventFilter(this);
}

bool ErrorContextPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Selected text at release means the user was marking something to copy, so it does not
        // count as a click. The panel itself is no label and has no such exception.
        const auto *label = qobject_cast<QLabel *>(watched);
        if (!label || !label->hasSelectedText())
            emit activated();
    }
    // The event is passed on rather than consumed, so selecting text in the labels keeps working.
    return QFrame::eventFilter(watched, event);
}

void ErrorContextPanel::scrollToCaret()
{
    // This runs from a timer, so the box may have been hidden since it was scheduled.
    if (!m_lineBox->isVisible())
        return;
    const QFontMetricsF metrics(m_lineText->font());
    // The caret row is drawnColumn - 1 spaces in the label's monospaced font, so their width plus
    // the left margin is the caret's x position.
    const int caretX = m_lineText->contentsMargins().left() +
                       int(metrics.horizontalAdvance(QString(m_drawnColumn - 1, QLatin1Char(' '))));
    // A margin of a third of the viewport keeps some of the line visible on either side of the
    // caret.
    m_lineBox->ensureVisible(caretX, 0, m_lineBox->viewport()->width() / 3, 0);
}

// An empty message falls back to "Invalid JSON", and without a line text the line box is hidden.
// The line goes into the markup through one arg call with all four values, so a "%1" in the user's
// text stays as it is.
void ErrorContextPanel::setError(const QString &message, const std::optional<QString> &lineText,
                                 std::optional<int> line, std::optional<int> column)
{
    const ErrorContext context = errorContextFor(lineText, line, column);
    m_message->setText(message.isEmpty() ? QStringLiteral("Invalid JSON") : message);
    m_caption->setText(context.caption);
    m_caption->setVisible(!context.caption.isEmpty());

    m_lineBoxText.clear();
    // Kept because scrollToCaret needs it after this call has returned.
    m_drawnColumn = context.drawnColumn;
    if (context.lineText) {
        const QString shownLine = withTabsExpanded(*context.lineText);
        // The drawn column is at least 1, so the count cannot be negative. A drawn column of 5
        // gives four spaces and then the caret.
        const QString spaces(context.drawnColumn - 1, QLatin1Char(' '));
        m_lineBoxText = {shownLine, spaces + QLatin1Char('^')};
        // The spaces keep the line's size so that the caret lands under its character.
        m_lineText->setText(
            QStringLiteral("<div style=\"white-space: pre; color: %1;\">%2</div>"
                           "<div style=\"white-space: pre;\">%3<span style=\"color: %4; font-weight: 900; "
                           "font-size: 15px;\">^</span></div>")
                .arg(theme::css(theme::color::errorTextDeep), html(shownLine), spaces,
                     theme::css(theme::color::error)));
        // As tall as its two lines, plus a scroll bar when the line is wider than the panel.
        m_lineBox->setFixedHeight(m_lineText->sizeHint().height() +
                                  m_lineBox->horizontalScrollBar()->sizeHint().height());
        // Once the box is laid out for the new line.
        QTimer::singleShot(0, this, &ErrorContextPanel::scrollToCaret);
    }
    m_lineBox->setVisible(context.lineText.has_value());
}

QString ErrorContextPanel::message() const
{
    return m_message->text();
}

QString ErrorContextPanel::caption() const
{
    // isVisibleTo asks whether the label would show if the panel did, so the caption can be read
    // while the panel itself is hidden.
    return m_caption->isVisibleTo(this) ? m_caption->text() : QString();
}

// Holds either two strings, the expanded line and the caret row, or none when the last error came
// without a line text.
QStringList ErrorContextPanel::lineBoxText() const
{
    return m_lineBoxText;
}
