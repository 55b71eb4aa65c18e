/*
 * Builds the notice's content first, a column of title, text and a right-aligned row of buttons,
 * and then hands it to an OverlayDialog over `anchor`. The buttons are connected only after that,
 * since the dialog is the receiver of both connections. OK closes the dialog, while "Open folder"
 * goes through the platform services and does not itself close the notice.
 */
#include "shell/unreadable_file_notice.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/platform_services.h"
#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/dialog_text.h"
#include "widgets/overlay_dialog.h"

OverlayDialog *openUnreadableFileNotice(QWidget *anchor, PlatformServices &platform, const QString &entriesFile,
                                        const QString &problem)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("unreadableFileNotice"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(12);

    QLabel *title = dialogTitle(QStringLiteral("Saved entries could not be read"), content);
    const QString name = QFileInfo(entriesFile).fileName();
    // One arg() call fills all three places in a single pass, so a "%1" inside the path or the
    // reason stays as it is; chained calls would replace it.
    QLabel *body = dialogBody(
        QStringLiteral("The entries file %1 could not be read: %2\n\nIt is left untouched. The list starts empty; at "
                       "the first save the file is set aside as %3.unreadable-… in the same folder and a new one "
                       "is started.")
            .arg(QDir::toNativeSeparators(entriesFile), problem, name),
        content);
    // The file's path and the reason are worth copying into a bug report or a file manager.
    for (QLabel *label : {title, body}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    }

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    QPushButton *openFolder = makeTextButton(QStringLiteral("Open folder"), theme::color::primary, content);
    openFolder->setObjectName(QStringLiteral("Open folder"));
    openFolder->setToolTip(QStringLiteral("Show the folder of the entries file"));
    QPushButton *ok = makeTextButton(QStringLiteral("OK"), theme::color::primary, content);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setToolTip(QStringLiteral("Close this notice"));
    actions->addWidget(openFolder);
    actions->addWidget(ok);
    column->addLayout(actions);

    content->setMinimumWidth(440);
    content->setMaximumWidth(520);

    OverlayDialog *dialog = OverlayDialog::open(anchor, content, OverlayOptions{QSize(520, 420)});
    QObject::connect(ok, &QPushButton::clicked, dialog, &OverlayDialog::closeDialog);
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(entriesFile).absolutePath());
    // The folder is copied into the lambda because `entriesFile` may be gone by the time of a
    // click. `platform` is held by reference and must outlive the dialog, whose end also ends this
    // connection.
    QObject::connect(openFolder, &QPushButton::clicked, dialog, [&platform, folder] { platform.openUrl(folder); });
    return dialog;
}
