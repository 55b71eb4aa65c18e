/*
 * Reads a position typed as "Line" or "Line:Column" and hands it on as a LineColumn. The bar
 * builds its field hidden; open() empties it, shows the bar and takes the focus. From then on the
 * event filter on the field decides: Enter parses the text and either hides the bar and emits
 * goTo(), or marks the field as wrong and leaves it open. Escape hides the bar and emits closed().
 * The bar moves no caret itself; that is for whoever listens to goTo().
 */
#include "find/go_to_line_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include "theme.h"

namespace {

constexpr int kBarWidth = 240;

} // namespace

std::optional<LineColumn> parseLineColumn(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d{1,9})\s*(?::\s*(\d{1,9})\s*)?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    LineColumn position;
    position.line = match.captured(1).toInt();
    // The column stays unset for a plain "12", so the caller can tell it from "12:1".
    if (match.hasCaptured(2))
        position.column = match.captured(2).toInt();
    // The pattern lets "0" and "12:0" through; positions are 1-based, so they are refused here.
    if (position.line < 1 || (position.column && *position.column < 1))
        return std::nullopt;
    return position;
}

GoToLineBar::GoToLineBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("goToLineBar"));
    setAccessibleName(QStringLiteral("Go to line"));
    setStyleSheet(QStringLiteral("#goToLineBar { background: %1; border: 1px solid %2; border-radius: %3px; }")
                      .arg(theme::css(theme::color::surface), theme::css(theme::color::borderStrong))
                      .arg(theme::radius::medium));
    // Without this attribute a QWidget subclass may not paint the background its style sheet sets.
    setAttribute(Qt::WA_StyledBackground);
    setMaximumWidth(kBarWidth);
    hide();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("goToLineField"));
    m_field->setPlaceholderText(QStringLiteral("Line or Line:Column"));
    m_field->setAccessibleName(QStringLiteral("Go to line"));
    m_field->setToolTip(QStringLiteral("Go to line (Ctrl+G): \"Line\" or \"Line:Column\""));
    row->addWidget(m_field, 1);
    m_field->installEventFilter(this);
    // textEdited comes from the user's typing only, so the error mark goes at the first correction
    // after a refused Enter.
    connect(m_field, &QLineEdit::textEdited, this, [this] { showValidity(true); });
    showValidity(true);
}

void GoToLineBar::open()
{
    m_field->clear();
    // Clearing the field in code sends no textEdited, so an error mark left from the last use has
    // to be removed here.
    showValidity(true);
    adjustSize();
    show();
    raise();
    m_field->setFocus(Qt::ShortcutFocusReason);
}

void GoToLineBar::showValidity(bool valid)
{
    // The extra rules come after the shared field style, because with equal selectors the later
    // rule wins.
    m_field->setStyleSheet(
        theme::textFieldStyle(valid ? theme::color::primary : theme::color::error) +
        (valid
             ? QString()
             : QStringLiteral("QLineEdit { border: 1px solid %1; }").arg(theme::css(theme::color::errorBorderStrong))) +
        QStringLiteral("QLineEdit { padding: 3px 6px; }"));
}

bool GoToLineBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_field || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return QFrame::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter or Escape with Ctrl or Alt held is left to others; Shift and the keypad's modifier do
    // not matter.
    if ((!enter && key->key() != Qt::Key_Escape) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return QFrame::eventFilter(watched, event);
    event->accept();
    // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of running a
    // shortcut. The work is done on that second event, so it happens once.
    if (event->type() == QEvent::ShortcutOverride)
        return true;
    if (key->key() == Qt::Key_Escape) {
        hide();
        emit closed();
        return true;
    }
    const std::optional<LineColumn> position = parseLineColumn(m_field->text());
    if (!position) {
        showValidity(false);
        return true;
    }
    // Hidden before the signal, so a listener that moves the focus finds the bar already gone.
    hide();
    emit goTo(*position);
    return true;
}
