/*
 * Turns a failed import into a dialog with one button for each encoding the failure lists. The
 * file is not read again here: the chosen button passes its encoding to the caller's `read`, and
 * encodingLabel() supplies only the wording.
 */
#include "editor/encoding_choice_dialog.h"

#include <QFileInfo>

#include "file_io.h"
#include "theme.h"
#include "widgets/confirm_dialog.h"

QString encodingLabel(const QString &encoding)
{
    if (encoding == QLatin1String("WINDOWS-1252"))
        return QStringLiteral("Windows-1252");
    if (encoding == QLatin1String("ISO-8859-1"))
        return QStringLiteral("Latin-1");
    if (encoding == QLatin1String("UTF-16LE"))
        return QStringLiteral("UTF-16 LE");
    if (encoding == QLatin1String("UTF-16BE"))
        return QStringLiteral("UTF-16 BE");
    // Any other name is shown unchanged, so it still gets a usable label.
    return encoding;
}

OverlayDialog *askForEncoding(QWidget *anchor, const ImportFailure &failure,
                              std::function<void(const QString &encoding)> read)
{
    const QString fileName = QFileInfo(failure.path).fileName();
    ConfirmTexts texts;
    texts.name = QStringLiteral("encodingChoiceDialog");
    texts.title = QStringLiteral("Not UTF-8 text");
    texts.body = failure.message + QStringLiteral(".\nRead it in another encoding?");
    texts.keep = QStringLiteral("Cancel");
    texts.keepTip = QStringLiteral("Leave the editor as it is (Escape)");
    // The likeliest encoding is the rightmost button, where the main answer sits.
    std::vector<ConfirmChoice> choices;
    // The list starts with the likeliest: A, B, C gives the choices C, B, A.
    for (auto it = failure.encodings.crbegin(); it != failure.encodings.crend(); ++it) {
        const QString encoding = *it;
        const QString label = encodingLabel(encoding);
        // Each choice holds its own copies, as it runs after this function has returned. It passes
        // on the original name, such as "UTF-16LE", not the label "UTF-16 LE".
        choices.push_back({label, QStringLiteral("Read %1 as %2 text").arg(fileName, label), theme::color::primary,
                           [read, encoding] { read(encoding); }});
    }
    return openChoiceDialog(anchor, texts, std::move(choices));
}
