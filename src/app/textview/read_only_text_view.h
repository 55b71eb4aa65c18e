#pragma once
// A read-only, selectable view of a text of any length. Only the lines on screen are laid out
// (and coloured), so a document of many megabytes shows at once and scrolls smoothly; long lines
// wrap. The text comes prepared (PreparedText), which for large documents is done off the UI
// thread. Ctrl+F finds text in it and Ctrl+G goes to a line (see TextNavigator).

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QTextCharFormat>
#include <QTextLayout>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>

#include "find/searchable.h"
#include "textview/prepared_text.h"
#include "textview/token_style.h"

class QPainter;
class TextNavigator;

class ReadOnlyTextView : public QAbstractScrollArea, public Searchable {
    Q_OBJECT
public:
    explicit ReadOnlyTextView(QWidget *parent = nullptr);
    ~ReadOnlyTextView() override;

    void setPreparedText(PreparedTextPtr prepared);
    [[nodiscard]] const PreparedTextPtr &preparedText() const
    {
        return m_prepared;
    }
    [[nodiscard]] QString text() const;

    // The base style of every line and the line box height as a multiple of the font's size.
    void setTextFont(const QFont &font, qreal lineHeight);
    void setTextColor(const QColor &color);
    // The style of each token kind of a highlighted text.
    void setRunFormats(const TokenFormats &formats);
    // Long lines wrap (the default) or run on, with a horizontal scroll bar.
    void setWordWrap(bool wrap);
    [[nodiscard]] bool wordWrap() const
    {
        return m_wrap;
    }
    // Space between the view's edge and its text.
    void setPadding(int horizontal, int vertical);

    [[nodiscard]] QString selectedText() const;
    [[nodiscard]] bool hasSelection() const
    {
        return m_anchor != m_cursor;
    }
    void selectAll();
    void copy() const;

    // The shown line at the top and how many lines are laid out now (for tests and benchmarks:
    // it stays near the number of lines on screen, however long the text is).
    [[nodiscard]] int topLine() const
    {
        return m_topLine;
    }
    [[nodiscard]] std::size_t laidOutLineCount() const
    {
        return m_layouts.size();
    }
    // The formats applied to a shown line (for tests).
    [[nodiscard]] QList<QTextLayout::FormatRange> lineFormats(int line) const;
    void scrollToLine(int line);

    // Where the selection's moving end is: the caret a screen reader follows.
    [[nodiscard]] qsizetype caretOffset() const
    {
        return qsizetype(m_cursor);
    }
    [[nodiscard]] TextNavigator *navigator() const
    {
        return m_navigator;
    }
    // Searchable: the find bar's view of the text. The view has no caret of its own: a search
    // starts at its selection.
    [[nodiscard]] QString searchText() const override
    {
        return text();
    }
    [[nodiscard]] qsizetype searchTextSize() const override
    {
        return m_prepared ? qsizetype(m_prepared->size()) : 0;
    }
    [[nodiscard]] qsizetype offsetOf(int line, int column) const override
    {
        return m_prepared ? qsizetype(m_prepared->offsetOf(line, column)) : 0;
    }
    [[nodiscard]] std::function<QString()> searchTextSource() const override
    {
        return [prepared = m_prepared] { return prepared ? prepared->wholeText() : QString(); };
    }
    [[nodiscard]] qsizetype searchOrigin() const override
    {
        return qsizetype(std::min(m_anchor, m_cursor));
    }
    [[nodiscard]] QString selectedSearchText() const override
    {
        return selectedText();
    }
    void setSearchMatches(std::shared_ptr<const std::vector<qsizetype>> starts, qsizetype length,
                          std::shared_ptr<const std::vector<qsizetype>> lengths = nullptr) override;
    void selectRange(qsizetype start, qsizetype length) override;

protected:
    // The monospace font, line height, text colour and token styles of the program's code views.
    void applyCodeStyle();
    // Paints behind shown line `line`, whose box on the viewport is `box` (a comparison's marks).
    virtual void paintLineBackground(QPainter &, int /*line*/, const QRectF & /*box*/) const {}

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QTextLayout &layoutOf(int line) const;
    [[nodiscard]] qreal heightOf(int line) const;
    [[nodiscard]] qreal lineBox() const;
    [[nodiscard]] qreal textWidth() const;
    void clearLayouts();
    void updateHorizontalRange() const;
    // The scheme changed: carry the kept colours over.
    void adaptColors();
    void updateScrollRange();
    void scrollByPixels(qreal delta);
    void setTop(int line, qreal offset);
    [[nodiscard]] std::uint32_t offsetAt(const QPoint &viewportPos) const;
    [[nodiscard]] int lineOfOffset(std::uint32_t offset) const;
    void extendSelectionTo(const QPoint &viewportPos);
    // Tells assistive technology that the selection or the caret moved.
    void notifySelection();
    // Scrolls so that shown line `line` is on screen, a third of the way down when it was not.
    void ensureLineVisible(int line);

    PreparedTextPtr m_prepared;
    QFont m_font;
    qreal m_lineHeight = 1.5;
    QColor m_textColor;
    TokenFormats m_runFormats;
    bool m_wrap = true;
    bool m_codeStyle = false;
    // Unwrapped: the widest line laid out so far and how far the text is scrolled sideways.
    mutable qreal m_widestLine = 0;
    int m_scrollX = 0;
    int m_padX = 12;
    int m_padY = 12;

    int m_topLine = 0;
    qreal m_topOffset = 0; // pixels of the top line scrolled out of view
    int m_maxTopLine = 0;
    qreal m_maxTopOffset = 0;
    bool m_settingScrollBar = false;

    std::uint32_t m_anchor = 0;
    std::uint32_t m_cursor = 0;
    bool m_selecting = false;
    QPoint m_lastDragPos;
    QBasicTimer m_autoScroll;

    TextNavigator *m_navigator = nullptr;
    std::shared_ptr<const std::vector<qsizetype>> m_matches;
    qsizetype m_matchLength = 0;
    std::shared_ptr<const std::vector<qsizetype>> m_matchLengths; // none: every match is m_matchLength long

    mutable std::unordered_map<int, std::unique_ptr<QTextLayout>> m_layouts;
    // The runs of the text line coloured last (the first shown line of it, or -1).
    mutable std::vector<PreparedText::Run> m_runs;
    mutable int m_runsLine = -1;
    // The whole text decoded, once something asked for it (none until then).
    mutable std::optional<QString> m_wholeText;
};
