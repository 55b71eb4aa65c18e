#pragma once
// A question in the in-window dialog style: a title, a sentence and two text buttons, the one
// that keeps things as they are on the left and the one that acts on the right. Escape and a
// click on the scrim answer like the left button.

#include <QColor>
#include <QString>
#include <functional>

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
