#pragma once
// Finding and moving in a text view: gives a scroll area (the editor or a read-only view) its
// find bar and go-to-line field, floating at the top right of the text, and the keys that open
// them while the view has the keyboard focus: Ctrl+F (find), F3 and Shift+F3 (next, previous),
// Ctrl+G (go to line), Escape (close). The window's own Ctrl+F (the entries search) applies
// only while the focus is elsewhere. The bars are made when first needed: most views never open
// them, and every view would otherwise build and style two of them.

#include <QObject>

class FindBar;
class GoToLineBar;
class QAbstractScrollArea;
class Searchable;
struct LineColumn;

class TextNavigator : public QObject {
    Q_OBJECT
public:
    // `target` is the view itself, which outlives the navigator (its child).
    TextNavigator(QAbstractScrollArea *view, Searchable *target);

    // The bars, made now when not made before.
    [[nodiscard]] FindBar *findBar();
    [[nodiscard]] GoToLineBar *goToLineBar();
    // The view's text changed: an open find bar looks again.
    void targetTextChanged();
    void openFind();
    void openGoToLine();
    // Puts the caret at a 1-based line and column (characters) and brings it into view.
    void goTo(const LineColumn &position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void returnFocus();

    QAbstractScrollArea *m_view;
    Searchable *m_target;
    FindBar *m_findBar = nullptr;
    GoToLineBar *m_goToLineBar = nullptr;
};
