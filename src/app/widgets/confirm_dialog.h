#pragma once
// A question in the in-window dialog style: a title, a sentence and text buttons, the one that
// keeps things as they are on the left and the ones that act on the right. Escape and a click on
// the scrim answer like the left button.

#include <QColor>
#include <QString>
#include <functional>
#include <vector>

class OverlayDialog;
class QWidget;

struct ConfirmTexts {
    QString name;  // the content's object name, for tests and the accessibility tree
    QString title; // "Delete Entry"
    QString body;  // the question itself
    QString keep;  // the left button: closes the dialog, nothing else happens
    QString keepTip;
    QString act; // the right button: closes the dialog, then runs the action
    QString actTip;
    QColor actColor; // red for a button that throws something away
};

// Asks over the window that holds `anchor`; `act` runs after the dialog has closed.
OverlayDialog *openConfirmDialog(QWidget *anchor, const ConfirmTexts &texts, std::function<void()> act);

// One of several ways to answer a question.
struct ConfirmChoice {
    QString label;
    QString tip;
    QColor color;
    std::function<void()> act; // runs after the dialog has closed
};

// Asks with a button per choice, in order, right of the "keep" button (texts.act is not used).
OverlayDialog *openChoiceDialog(QWidget *anchor, const ConfirmTexts &texts, std::vector<ConfirmChoice> choices);
