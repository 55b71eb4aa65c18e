/*
 * Gives a scroll area its find bar and go-to-line field and routes the keys that drive them. An
 * event filter on the view turns key events into a NavigationKey and acts on it, and calls place()
 * when the view is resized or its layout changes. Both bars are children of the view, made on
 * first use, and their pointers stay null until then, so code that must not create one tests the
 * pointer instead of calling findBar() or goToLineBar(). When a bar reports that it closed, the
 * focus goes back to the view.
 */
#include "find/text_navigator.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>

#include "find/find_bar.h"
#include "find/go_to_line_bar.h"
#include "find/searchable.h"
#include "find/text_search.h"

namespace {

constexpr int kInset = 8;

enum class NavigationKey { none, find, findNext, findPrevious, goToLine, close };

NavigationKey navigationKey(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Find))
        return NavigationKey::find;
    // Qt sets the keypad modifier for keys on the numeric pad; it is dropped so that the exact
    // comparisons below still hold.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F3 && modifiers == Qt::NoModifier)
        return NavigationKey::findNext;
    if (event->key() == Qt::Key_F3 && modifiers == Qt::ShiftModifier)
        return NavigationKey::findPrevious;
    if (event->key() == Qt::Key_G && modifiers == Qt::ControlModifier)
        return NavigationKey::goToLine;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier)
        return NavigationKey::close;
    return NavigationKey::none;
}

} // namespace

TextNavigator::TextNavigator(QAbstractScrollArea *view, Searchable *target)
    : QObject(view), m_view(view), m_target(target)
{
    // The view is also the parent of this object, so the filter lives no longer than the view
    // does.
    view->installEventFilter(this);
}

FindBar *TextNavigator::findBar()
{
    if (!m_findBar) {
        m_findBar = new FindBar(m_target, m_view);
        connect(m_findBar, &FindBar::closed, this, &TextNavigator::returnFocus);
    }
    return m_findBar;
}

GoToLineBar *TextNavigator::goToLineBar()
{
    if (!m_goToLineBar) {
        m_goToLineBar = new GoToLineBar(m_view);
        connect(m_goToLineBar, &GoToLineBar::closed, this, &TextNavigator::returnFocus);
        // GoToLineBar emits either goTo() or closed(), not both, so the focus has to be returned
        // here as well.
        connect(m_goToLineBar, &GoToLineBar::goTo, this, [this](LineColumn position) {
            goTo(position);
            returnFocus();
        });
    }
    return m_goToLineBar;
}

void TextNavigator::targetTextChanged()
{
    // A bar that was never made has nothing to refresh, and making one here would defeat the late
    // creation.
    if (m_findBar)
        m_findBar->targetTextChanged();
}

void TextNavigator::openFind()
{
    // Opening the find bar puts the go-to field away. The reverse does not hold: openGoToLine()
    // leaves an open find bar in place, and place() stacks the two.
    if (m_goToLineBar)
        m_goToLineBar->hide();
    findBar()->open();
    // After open(), since place() skips bars that are not visible.
    place();
}

void TextNavigator::openGoToLine()
{
    goToLineBar()->open();
    place();
}

void TextNavigator::goTo(const LineColumn &position)
{
    // A missing column means the first one, and length 0 puts the caret there without selecting
    // anything.
    m_target->selectRange(m_target->offsetOf(position.line, position.column.value_or(1)), 0);
}

void TextNavigator::returnFocus()
{
    m_view->setFocus(Qt::OtherFocusReason);
}

void TextNavigator::place()
{
    // Top right of the text, clear of the vertical scroll bar; the go-to field below the find bar.
    // Over a narrow text a bar may reach over the view's margins (the editor's line numbers).
    const QRect area = m_view->viewport()->geometry();
    int top = area.top() + kInset;
    const int right = area.right() - kInset;
    // The room between the insets, in pixels; the + 1 is there because QRect::right() is the last
    // pixel inside. With the viewport from 40 to 439 and the contents starting at 0, right is 431
    // and room is 431 - 0 - 8 + 1 = 424. A bar of maximum width 240 then starts at 431 - 240 + 1 =
    // 192.
    const int room = right - m_view->contentsRect().left() - kInset + 1;
    for (QWidget *bar : {static_cast<QWidget *>(m_findBar), static_cast<QWidget *>(m_goToLineBar)}) {
        if (!bar || !bar->isVisible())
            continue;
        // Takes the available room, but no less than the bar's minimum hint and no more than its
        // maximum width, which wins when they conflict.
        const int width = qMin(bar->maximumWidth(), qMax(room, bar->minimumSizeHint().width()));
        const int height = bar->sizeHint().height();
        bar->setGeometry(qMax(m_view->contentsRect().left(), right - width + 1), top, width, height);
        // Only a visible bar moves the next one down, so the go-to field takes the top place when
        // the find bar is hidden.
        top += height + kInset / 2;
    }
}

bool TextNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
        place();
        // Not consumed: the view still has to handle its own resize.
        return false;
    }
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const NavigationKey key = navigationKey(static_cast<QKeyEvent *>(event));
    if (key == NavigationKey::none)
        return false;
    const bool findOpen = m_findBar && m_findBar->isVisible();
    if (key == NavigationKey::close && !findOpen && !(m_goToLineBar && m_goToLineBar->isVisible()))
        return false; // Escape belongs to the window then (a dialog closes)
    // Claimed before the window's shortcuts see them.
    event->accept();
    // Qt asks with ShortcutOverride first and sends the KeyPress after it. Acting on both would,
    // for example, step two matches for one F3.
    if (event->type() == QEvent::ShortcutOverride)
        return true;
    switch (key) {
    case NavigationKey::find:
        openFind();
        break;
    case NavigationKey::findNext:
        // F3 needs an open find bar to step through; otherwise either direction just opens it.
        if (findOpen)
            m_findBar->findNext();
        else
            openFind();
        break;
    case NavigationKey::findPrevious:
        if (findOpen)
            m_findBar->findPrevious();
        else
            openFind();
        break;
    case NavigationKey::goToLine:
        openGoToLine();
        break;
    case NavigationKey::close:
        // Escape puts both bars away at once.
        if (m_findBar)
            m_findBar->close();
        if (m_goToLineBar)
            m_goToLineBar->hide();
        break;
    case NavigationKey::none:
        break;
    }
    return true;
}
