#include "entries/delete_entry_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/overlay_dialog.h"

OverlayDialog *openDeleteEntryDialog(QWidget *anchor, AppState &state, const EntryPtr &entry)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("deleteEntryDialog"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);

    auto *title = new QLabel(QStringLiteral("Delete Entry"), content);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setFont(theme::interFont(22, QFont::Normal));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, theme::color::textStrong);
    title->setPalette(titlePalette);
    column->addWidget(title);

    auto *body = new QLabel(QStringLiteral("Delete \"%1\"?").arg(QString::fromStdString(entry->name())), content);
    body->setObjectName(QStringLiteral("dialogBody"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setFont(theme::interFont(14));
    QPalette bodyPalette = body->palette();
    bodyPalette.setColor(QPalette::WindowText, theme::color::text);
    body->setPalette(bodyPalette);
    column->addWidget(body);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    QPushButton *cancel = makeTextButton(QStringLiteral("Cancel"), theme::color::primary, content);
    QPushButton *remove = makeTextButton(QStringLiteral("Delete"), theme::color::danger, content);
    cancel->setObjectName(QStringLiteral("Cancel"));
    remove->setObjectName(QStringLiteral("Delete"));
    actions->addWidget(cancel);
    actions->addWidget(remove);
    column->addLayout(actions);

    content->setMinimumWidth(320);
    content->setMaximumWidth(440);

    OverlayDialog *dialog = OverlayDialog::open(anchor, content, OverlayOptions{QSize(440, 400)});
    QObject::connect(cancel, &QPushButton::clicked, dialog, &OverlayDialog::closeDialog);
    const std::string id = entry->id();
    AppState *target = &state;
    QObject::connect(remove, &QPushButton::clicked, dialog, [dialog, target, id] {
        dialog->closeDialog();
        target->deleteEntry(id);
    });
    return dialog;
}
