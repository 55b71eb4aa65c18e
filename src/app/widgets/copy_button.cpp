#include "widgets/copy_button.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include "widgets/buttons.h"

namespace {

// The borderless look: label and icon in `color`, a faint wash of it under the pointer.
QString textShapeStyle(const QColor &color)
{
    QColor hover = color;
    hover.setAlpha(20);
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                          " border-radius: %2px; padding: 2px 6px; }"
                          "QPushButton:hover { background: %3; }")
        .arg(theme::css(color))
        .arg(theme::radius::small)
        .arg(theme::css(hover));
}

} // namespace

CopyButton::CopyButton(const QString &label, const Look &look, TextSource text, QWidget *parent)
    : QPushButton(parent), m_label(label), m_look(look), m_text(std::move(text))
{
    setCursor(Qt::PointingHandCursor);
    switch (m_look.shape) {
    case Shape::outlined:
        setIconSize(QSize(18, 18));
        break;
    case Shape::text:
        setFont(theme::interFont(12, QFont::Medium));
        setIconSize(QSize(14, 14));
        break;
    case Shape::icon:
        setIconSize(QSize(16, 16));
        setStyleSheet(theme::iconButtonStyle());
        // As the program's other icon-only buttons (tool buttons) take the keyboard focus and size.
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(27, 27);
        break;
    }
    connect(this, &QPushButton::clicked, this, &CopyButton::copy);
    setCopied(false);
}

void CopyButton::copy()
{
    const std::optional<QString> text = m_text ? m_text() : std::nullopt;
    if (!text)
        return;
    QGuiApplication::clipboard()->setText(*text);
    setCopied(true);
    // The timer belongs to the button, so it never fires on a closed screen.
    QTimer::singleShot(m_confirmMs, this, [this, generation = m_generation] {
        if (generation == m_generation)
            setCopied(false);
    });
}

void CopyButton::reset()
{
    ++m_generation;
    setCopied(false);
}

void CopyButton::setCopied(bool copied)
{
    m_copied = copied;
    setProperty("copied", copied);
    const QColor color = copied ? m_look.confirmColor : m_look.color;
    const QString label = copied ? QStringLiteral("Copied!") : m_label;
    setButtonIcon(this, copied ? QStringLiteral("check") : QStringLiteral("content_copy"), color);
    switch (m_look.shape) {
    case Shape::outlined:
        setText(label);
        setStyleSheet(copied && m_look.confirmOutline ? theme::outlinedButtonStyle(color, color)
                                                      : theme::outlinedButtonStyle(color));
        break;
    case Shape::text:
        setText(label);
        setStyleSheet(textShapeStyle(color));
        break;
    case Shape::icon:
        // The label is all a screen reader can say about an icon alone.
        setToolTip(label);
        setAccessibleName(label);
        break;
    }
}
