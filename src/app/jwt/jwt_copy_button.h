#pragma once
// The token dialog's small copy controls ("Copy payload", "Copy"): a click puts the text on the
// clipboard and shows a check mark and "Copied!" in the confirmation colour for two seconds.

#include <QColor>
#include <QPushButton>

#include <functional>
#include <optional>

class JwtCopyButton : public QPushButton {
    Q_OBJECT
public:
    // `text` gives what to copy, or none when there is nothing that can be copied.
    using TextSource = std::function<std::optional<QString>()>;

    JwtCopyButton(const QString &restingLabel, const QColor &confirmColor, TextSource text, QWidget *parent = nullptr);

    [[nodiscard]] bool isCopied() const
    {
        return m_copied;
    }
    // Back to the resting look; confirmations still pending no longer act.
    void reset();

    static constexpr int kConfirmMs = 2000;

private:
    void copy();
    void setCopied(bool copied);

    QString m_restingLabel;
    QColor m_confirmColor;
    TextSource m_text;
    bool m_copied = false;
    int m_generation = 0; // bumped by reset(), so waits started before it are ignored
};
