/*
 * A click asks the text source for its text, copies it and switches to the confirmation look,
 * which a timer later undoes. All looks go through setCopied(), which keeps the flag, label, icon
 * and style sheet in step. A generation counter ties each timer to the period between two resets.
 */
#include "jwt/jwt_copy_button.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include "theme.h"
#include "widgets/buttons.h"

JwtCopyButton::JwtCopyButton(const QString &restingLabel, const QColor &confirmColor, TextSource text, QWidget *parent)
    : QPushButton(parent), m_restingLabel(restingLabel), m_confirmColor(confirmColor), m_text(std::move(text))
{
    setCursor(Qt::PointingHandCursor);
    setFont(theme::interFont(12, QFont::Medium));
    setIconSize(QSize(14, 14));
    connect(this, &QPushButton::clicked, this, &JwtCopyButton::copy);
    setCopied(false);
}

void JwtCopyButton::reset()
{
    ++m_generation;
    setCopied(false);
}

void JwtCopyButton::copy()
{
    // An unset source counts as having no text; either way the clipboard and the look stay as they
    // were.
    const std::optional<QString> text = m_text ? m_text() : std::nullopt;
    if (!text)
        return;
    QGuiApplication::clipboard()->setText(*text);
    // With clicks at 0 and 1500 ms, the resting look returns at 2000 ms.
    setCopied(true);
    // Each click waits on its own; the first one to end restores the resting look. The timer
    // belongs to this button, so it never fires on a closed dialog.
    QTimer::singleShot(kConfirmMs, this, [this, generation = m_generation] {
        // After a reset the counter has moved on, so an older timer cannot cut short a newer
        // confirmation.
        if (generation == m_generation)
            setCopied(false);
    });
}

void JwtCopyButton::setCopied(bool copied)
{
    m_copied = copied;
    const QColor color = copied ? m_confirmColor : theme::color::textMuted;
    setText(copied ? QStringLiteral("Copied!") : m_restingLabel);
    setButtonIcon(this, copied ? QStringLiteral("check") : QStringLiteral("content_copy"), color);
    QColor hover = color;
    // Alpha runs to 255, so the hover background is a faint tint of the text colour.
    hover.setAlpha(20);
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                 " border-radius: %2px; padding: 2px 6px; }"
                                 "QPushButton:hover { background: %3; }")
                      .arg(theme::css(color))
                      .arg(theme::radius::small)
                      .arg(theme::css(hover)));
}
