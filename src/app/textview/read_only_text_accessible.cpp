/*
 * Gives assistive technology a read-only text view through Qt's text interface. A factory wraps
 * each ReadOnlyTextView that Qt asks about in an interface object that keeps no text or selection
 * of its own: reads go to the view's text and caret, and changes of caret or selection go through
 * the view's selectRange(). The before, at and after queries share one search for the unit around
 * an offset. Offsets are UTF-16 code units, as in the view.
 */
#include "textview/read_only_text_accessible.h"

#include <QAccessibleWidget>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>

#include "textview/read_only_text_view.h"

namespace {

class ReadOnlyTextAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadOnlyTextAccessible(ReadOnlyTextView *view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    // The text interface is a second base class, so the cast must adjust the pointer; other
    // interfaces are left to the widget base.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return view()->text();
        return QAccessibleWidget::text(kind);
    }

    // The end is worked out as searchOrigin() plus the selected length, which needs searchOrigin()
    // to be the lower end of the selection. Other indexes than 0, or no selection, give the empty
    // range 0 to 0.
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && view()->hasSelection()) {
            *start = int(view()->searchOrigin());
            *end = int(view()->searchOrigin() + view()->selectedText().size());
        }
    }
    int selectionCount() const override
    {
        return view()->hasSelection() ? 1 : 0;
    }
    void addSelection(int start, int end) override
    {
        setSelection(0, start, end);
    }
    // Collapses the selection onto the caret, which stays where it is.
    void removeSelection(int) override
    {
        view()->selectRange(cursorPosition(), 0);
    }
    // A start beyond the end gives a negative length, which selectRange() accepts: 5 to 2 puts the
    // anchor at 5 and the caret at 2.
    void setSelection(int, int start, int end) override
    {
        view()->selectRange(start, end - start);
    }
    int cursorPosition() const override
    {
        return int(view()->caretOffset());
    }
    void setCursorPosition(int position) override
    {
        view()->selectRange(position, 0);
    }
    QString text(int start, int end) const override
    {
        return view()->text().mid(start, end - start);
    }
    int characterCount() const override
    {
        return int(view()->text().size());
    }
    QRect characterRect(int) const override
    {
        return {};
    }
    int offsetAtPoint(const QPoint &) const override
    {
        return -1;
    }
    void scrollToSubstring(int start, int end) override
    {
        view()->selectRange(start, end - start);
    }
    // Reports the whole text as one run without attributes.
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // Takes the unit that holds the character just before the current unit. In the first unit
    // there is none, so the result is empty at 0.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        const int from = unitAt(offset, boundary).first;
        return unit(from > 0 ? unitAt(from - 1, boundary) : std::pair{0, 0}, start, end);
    }
    // Units adjoin, so the next one starts where this one ends; at the end of the text the result
    // is empty there.
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        const int to = unitAt(offset, boundary).second;
        return unit(to < characterCount() ? unitAt(to, boundary) : std::pair{to, to}, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        return unit(unitAt(offset, boundary), start, end);
    }

private:
    ReadOnlyTextView *view() const
    {
        return static_cast<ReadOnlyTextView *>(widget());
    }

    QString unit(std::pair<int, int> range, int *start, int *end) const
    {
        *start = range.first;
        *end = range.second;
        return text(range.first, range.second);
    }

    // The character, word, sentence, line or whole text around `offset`.
    std::pair<int, int> unitAt(int offset, QAccessible::TextBoundaryType boundary) const
    {
        const QString &all = view()->text();
        const int size = int(all.size());
        offset = std::clamp(offset, 0, size);
        if (boundary == QAccessible::NoBoundary)
            return {0, size};
        if (boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary) {
            // A line includes its line feed: in "ab\ncd", offset 2 gives 0 to 3 and offset 3 gives
            // 3 to 5. Offset 0 is handled apart because lastIndexOf() takes -1 as the last
            // character.
            const int from = offset == 0 ? 0 : int(all.lastIndexOf(QLatin1Char('\n'), offset - 1)) + 1;
            const qsizetype lineFeed = all.indexOf(QLatin1Char('\n'), offset);
            return {from, lineFeed < 0 ? size : int(lineFeed) + 1};
        }
        const QTextBoundaryFinder::BoundaryType type =
            boundary == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
            : boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                    : QTextBoundaryFinder::Sentence;
        QTextBoundaryFinder finder(type, all);
        finder.setPosition(offset);
        const int from = finder.isAtBoundary() ? offset : int(finder.toPreviousBoundary());
        // toPreviousBoundary() moves the finder, so it is put back before looking ahead. At the
        // end of the text there is no next boundary and the size stands in.
        finder.setPosition(offset);
        const qsizetype to = finder.toNextBoundary();
        return {qMax(0, from), to < 0 ? size : int(to)};
    }
};

// Null for other objects lets Qt go on to its other factories.
QAccessibleInterface *readOnlyTextFactory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<ReadOnlyTextView *>(object))
        return new ReadOnlyTextAccessible(view);
    return nullptr;
}

} // namespace

void installReadOnlyTextAccessible()
{
    // A local static is initialised once, so the factory is installed by the first call only.
    static const bool installed = [] {
        QAccessible::installFactory(readOnlyTextFactory);
        return true;
    }();
    (void)installed;
}
