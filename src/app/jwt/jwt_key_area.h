#pragma once
// Where the user gives the token dialog a key: a secret, a PEM key or certificate, a JWK or a
// JWK Set, pasted or loaded from a file. The key lives only in this widget: it is never
// written to the entries file or the settings, and dies with the dialog.

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "core/jwt/jwt_key.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class JwtKeyArea : public QWidget {
    Q_OBJECT
public:
    // Asks for a key file to load; none on cancel.
    using FileChooser = std::function<std::optional<QString>()>;

    // `purpose` words the hint: "verify" or "sign".
    JwtKeyArea(const QString &purpose, QWidget *parent = nullptr);

    // The keys given, or why they cannot be used; none while the field is empty.
    [[nodiscard]] std::optional<quorvel::JwtResult<quorvel::JwtKeySet>> keys() const;

    void setKeyText(const QString &text);
    void setSecretEncoding(quorvel::JwtSecretEncoding encoding);
    [[nodiscard]] QString keyText() const;
    void setFileChooser(FileChooser chooser)
    {
        m_chooseFile = std::move(chooser);
    }
    // Reads a key file into the field; a message under the field when it cannot be read.
    void loadFile(const QString &path);

signals:
    void changed();

private:
    void showProblem(const QString &problem);

    QPlainTextEdit *m_field = nullptr;
    QComboBox *m_encoding = nullptr;
    QPushButton *m_load = nullptr;
    QLabel *m_problem = nullptr;
    FileChooser m_chooseFile;
};
