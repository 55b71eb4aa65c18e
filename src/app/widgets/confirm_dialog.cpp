/*
 * Builds a question from a title, a body and a row of text buttons, and opens it in an
 * OverlayDialog. openConfirmDialog is the case of one choice and hands over to openChoiceDialog.
 * The buttons are made first and connected after the dialog is open, because their handlers need
 * the dialog to close it.
 */
#include "widgets/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme.h"
#include "widgets/buttons.h"
#include "widgets/dialog_text.h"
#include "widgets/overlay_dialog.h"

namespace {

QPushButton *answerButton(const QString &label, const QString &tip, const QColor &color, QWidget *parent)
{
    QPushButton *button = makeTextButton(label, color, parent);
    // The label doubles as the object name, so choices with the same label cannot be told apart by
    // name.
    button->setObjectName(label);
    button->setAccessibleName(label);
    button->setToolTip(tip);
    return button;
}

} // namespace

OverlayDialog *openConfirmDialog(QWidget *anchor, const ConfirmTexts &texts, std::function<void()> act)
{
    return openChoiceDialog(anchor, texts, {{texts.act, texts.actTip, texts.actColor, std::move(act)}});
}

OverlayDialog *openChoiceDialog(QWidget *anchor, const ConfirmTexts &texts, std::vector<ConfirmChoice> choices)
{
    auto *content = new QWidget;
    content->setObjectName(texts.name);
    content->setAccessibleName(texts.title);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(dialogTitle(texts.title, content));
    column->addWidget(dialogBody(texts.body, content));

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    QPushButton *keep = answerButton(texts.keep, texts.keepTip, theme::color::primary, content);
    actions->addWidget(keep);
    // Kept in the order of choices: buttons[i] belongs to choices[i] when the handlers are
    // connected below.
    std::vector<QPushButton *> buttons;
    for (const ConfirmChoice &choice : choices) {
        buttons.push_back(answerButton(choice.label, choice.tip, choice.color, content));
        actions->addWidget(buttons.back());
    }
    column->addLayout(actions);

    content->setMinimumWidth(320);
    content->setMaximumWidth(440);

    OverlayDialog *dialog = OverlayDialog::open(anchor, content, OverlayOptions{QSize(440, 400)});
    QObject::connect(keep, &QPushButton::clicked, dialog, &OverlayDialog::closeDialog);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // The action is moved into the handler, which leaves choices[i].act unusable afterwards.
        // With the dialog as context, the connection ends when the dialog is destroyed.
        QObject::connect(buttons[i], &QPushButton::clicked, dialog, [dialog, act = std::move(choices[i].act)] {
            dialog->closeDialog();
            // A choice may come without an action; its button then just closes the dialog.
            if (act)
                act();
        });
    }
    return dialog;
}
