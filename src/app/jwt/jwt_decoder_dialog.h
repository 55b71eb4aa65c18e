#pragma once
// The token decoder: the user pastes or types a JSON Web Token and sees it decoded at once
// (header and payload claims with descriptions and readable dates, the raw signature, the
// algorithm and the expiry); with a key, the verdict on its signature and time claims. A second
// tab signs tokens. Shown as an in-window dialog; every opening starts empty, and keys are
// never kept beyond it.

#include <QWidget>

#include <functional>
#include <optional>

#include "core/jwt/jwt_utils.h"

class Badge;
class CopyButton;
class JwtKeyArea;
class JwtKeyValueTable;
class JwtSection;
class JwtSignPanel;
class JwtSignatureText;
class QLabel;
class QSpinBox;
class QTabWidget;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

class JwtDecoderDialog : public QWidget {
    Q_OBJECT
public:
    using Clock = quorvel::Clock;

    // `clock` gives the current instant for expiry and relative times (the system clock when empty).
    explicit JwtDecoderDialog(QWidget *parent = nullptr, Clock clock = {});

    // Opens a new, empty decoder over the window that holds `anchor`.
    static JwtDecoderDialog *open(QWidget *anchor);

    [[nodiscard]] const std::optional<quorvel::JwtDecodeResult> &result() const
    {
        return m_result;
    }
    [[nodiscard]] bool isInvalid() const
    {
        return m_invalid;
    }
    [[nodiscard]] JwtKeyArea *keyArea() const
    {
        return m_key;
    }
    [[nodiscard]] JwtSignPanel *signPanel() const
    {
        return m_signPanel;
    }

    static constexpr int kMaxWidth = 740;
    static constexpr int kMaxHeight = 640;

private:
    QWidget *buildTitleBar();
    QWidget *buildTokenField(QWidget *body);
    QHBoxLayout *buildActionRow(QWidget *body);
    QWidget *buildContent(QWidget *body);
    QWidget *buildSections(QWidget *parent);

    void decode();
    void paste();
    void clear();
    void redraw();
    void redrawBadges(quorvel::Instant instant);
    void redrawVerdict(quorvel::Instant instant);
    [[nodiscard]] quorvel::Instant now() const;
    [[nodiscard]] std::optional<QString> payloadText() const;
    [[nodiscard]] std::optional<QString> signatureText() const;

    Clock m_clock;
    std::optional<quorvel::JwtDecodeResult> m_result;
    bool m_invalid = false;

    QPlainTextEdit *m_field = nullptr;
    QPushButton *m_paste = nullptr;
    QPushButton *m_clear = nullptr;
    QHBoxLayout *m_badges = nullptr;
    QStackedWidget *m_content = nullptr;
    QWidget *m_emptyState = nullptr;
    QWidget *m_sections = nullptr;
    JwtKeyValueTable *m_headerTable = nullptr;
    JwtKeyValueTable *m_payloadTable = nullptr;
    JwtSignatureText *m_signature = nullptr;
    CopyButton *m_copyPayload = nullptr;
    CopyButton *m_copySignature = nullptr;
    QTabWidget *m_tabs = nullptr;
    QLabel *m_chip = nullptr;
    JwtKeyArea *m_key = nullptr;
    QLabel *m_verdict = nullptr;
    QSpinBox *m_leeway = nullptr;
    JwtSignPanel *m_signPanel = nullptr;
};
