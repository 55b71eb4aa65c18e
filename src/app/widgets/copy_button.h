#pragma once
// The program's copy control: a click puts a text on the clipboard, then the control shows a
// check mark and "Copied!" in its confirmation colour for two seconds. Each click waits on its
// own; the first wait to end restores the resting look, and a wait ends with the control, so it
// never acts on a closed screen.

#include <QColor>
#include <QPushButton>
#include <functional>
#include <optional>

#include "theme.h"

class CopyButton : public QPushButton {
    Q_OBJECT
public:
    // What to copy, or none when there is nothing that can be copied.
    using TextSource = std::function<std::optional<QString>()>;

    enum class Shape {
        outlined, // an outlined button with icon and label ("Copy to Clipboard")
        text,     // a small borderless button with icon and label ("Copy payload")
        icon,     // a small icon alone; the label is its tooltip
    };
    struct Look {
        Shape shape = Shape::outlined;
        QColor color = theme::color::primary;          // icon and label at rest
        QColor confirmColor = theme::color::confirmed; // icon and label while confirming
        bool confirmOutline = false;                   // outlined: the outline takes the confirmation colour too
    };

    static constexpr int kConfirmMs = 2000;

    CopyButton(const QString &label, const Look &look, TextSource text, QWidget *parent = nullptr);

    [[nodiscard]] bool isCopied() const
    {
        return m_copied;
    }
    // How long the confirmation shows, for the clicks from now on (tests shorten it).
    void setConfirmationMs(int ms)
    {
        m_confirmMs = ms;
    }

    // What a click does: copies the text, if there is one, and confirms.
    void copy();
    // Back to the resting look; confirmations still pending no longer act.
    void reset();

private:
    void setCopied(bool copied);

    QString m_label;
    Look m_look;
    TextSource m_text;
    int m_confirmMs = kConfirmMs;
    bool m_copied = false;
    int m_generation = 0; // bumped by reset(), so waits started before it are ignored
};
