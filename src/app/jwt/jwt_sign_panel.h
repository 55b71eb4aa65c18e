#pragma once
// The token dialog's "Sign" tab: a header and a payload (editable JSON, with helpers for
// "iat" and "exp"), an algorithm, a key (or a generated HS key), and the token they make.

#include <QWidget>

#include "core/time/instant.h"

class CopyButton;
class JwtKeyArea;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class JwtSignPanel : public QWidget {
    Q_OBJECT
public:
    JwtSignPanel(quorvel::Clock clock, QWidget *parent = nullptr);

    [[nodiscard]] JwtKeyArea *keyArea() const
    {
        return m_key;
    }
    [[nodiscard]] QString token() const;

    // What the buttons do.
    void sign();
    void generateKey();
    // Sets the payload claim `claim` to now plus `offsetSeconds`, keeping the other members.
    void setTimeClaim(const char *claim, qint64 offsetSeconds);

private:
    void showProblem(const QString &problem);

    quorvel::Clock m_clock;
    QComboBox *m_algorithm = nullptr;
    QPlainTextEdit *m_header = nullptr;
    QPlainTextEdit *m_payload = nullptr;
    QPushButton *m_iat = nullptr;
    QPushButton *m_exp = nullptr;
    JwtKeyArea *m_key = nullptr;
    QPushButton *m_generate = nullptr;
    QPushButton *m_sign = nullptr;
    QPlainTextEdit *m_token = nullptr;
    CopyButton *m_copy = nullptr;
    QLabel *m_problem = nullptr;
};
