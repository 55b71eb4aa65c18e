#include "editor/error_context_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "icons.h"
#include "theme.h"

namespace {

// Lines longer than this are shown as a window around the caret, so that a fault in a
// megabyte-long line does not make a megabyte-wide label.
constexpr int kMaxShownLine = 2000;
constexpr int kShownAroundCaret = kMaxShownLine / 2;
constexpr int kIconSize = 18;

QString html(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

ErrorContext errorContextFor(const std::optional<QString> &lineText, std::optional<int> line, std::optional<int> column)
{
    ErrorContext context;
    const int lineLength = lineText ? int(lineText->size()) : 1;
    context.caretColumn = std::clamp(column.value_or(1), 1, lineLength + 1);
    if (line)
        context.caption = QStringLiteral("Line %1, Col %2").arg(*line).arg(context.caretColumn);
    if (lineText) {
        context.lineText = *lineText;
        if (lineText->size() > kMaxShownLine) {
            const int from = qMax(0, context.caretColumn - 1 - kShownAroundCaret);
            context.lineText = lineText->mid(from, kMaxShownLine);
            context.caretColumn -= from;
        }
    }
    return context;
}

ErrorContextPanel::ErrorContextPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("errorContextPanel"));
    setStyleSheet(QStringLiteral("#errorContextPanel { background: %1; border: 1px solid %2; border-radius: %3px; }")
                      .arg(theme::css(theme::color::errorTint), theme::css(theme::color::errorBorder))
                      .arg(theme::radius::medium));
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
}

void ErrorContextPanel::setError(const QString &message, const std::optional<QString> &lineText,
                                 std::optional<int> line, std::optional<int> column)
{
    const ErrorContext context = errorContextFor(lineText, line, column);
    m_message->setText(message.isEmpty() ? QStringLiteral("Invalid JSON") : message);
    m_caption->setText(context.caption);
    m_caption->setVisible(!context.caption.isEmpty());

    m_lineBoxText.clear();
    if (context.lineText) {
        const QString spaces(context.caretColumn - 1, QLatin1Char(' '));
        m_lineBoxText = {*context.lineText, spaces + QLatin1Char('^')};
        // The spaces keep the line's size so that the caret lands under its character.
        m_lineText->setText(
            QStringLiteral("<div style=\"white-space: pre; color: %1;\">%2</div>"
                           "<div style=\"white-space: pre;\">%3<span style=\"color: %4; font-weight: 900; "
                           "font-size: 15px;\">^</span></div>")
                .arg(theme::css(theme::color::errorTextDeep), html(*context.lineText), spaces,
                     theme::css(theme::color::error)));
        // As tall as its two lines, plus a scroll bar when the line is wider than the panel.
        m_lineBox->setFixedHeight(m_lineText->sizeHint().height() +
                                  m_lineBox->horizontalScrollBar()->sizeHint().height());
    }
    m_lineBox->setVisible(context.lineText.has_value());
}

QString ErrorContextPanel::message() const
{
    return m_message->text();
}

QString ErrorContextPanel::caption() const
{
    return m_caption->isVisibleTo(this) ? m_caption->text() : QString();
}

QStringList ErrorContextPanel::lineBoxText() const
{
    return m_lineBoxText;
}
