#pragma once
// The editor's source text field: a plain-text editor in JetBrains Mono with a line-number gutter
// that follows the text, can mark the line of the last JSON error, and a border that turns red
// while the owner reports an error. It does no checking of its own. It finds and replaces text
// (Ctrl+F), goes to a line (Ctrl+G) and marks the bracket at the caret and its partner.

#include <QPlainTextEdit>
#include <QTextEdit>
#include <optional>
#include <vector>

#include "core/formats/format_converter.h"
#include "find/searchable.h"

class CodeEditorGutter;
class LargeTextFiller;
class SyntaxHighlighter;
class TextNavigator;

class CodeEditor : public QPlainTextEdit, public Searchable {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget *parent = nullptr);
    ~CodeEditor() override;

    // The exact text as typed: line feeds between lines, every other character as it is (unlike
    // toPlainText(), which turns no-break spaces into spaces). Cheap: kept up to date on every
    // change, so reading a multi-megabyte text never stalls the window.
    [[nodiscard]] QString text() const
    {
        return m_text;
    }
    // Where replaceText() leaves the caret (and so the view).
    enum class CaretPlace { start, end };
    // Replaces the whole text and puts the caret at its start or after its last character
    // (`caret`), where the view then shows it. An everyday text is
    // replaced at once, as one undoable edit. A large text (kLargeText characters or more) goes in
    // slice by slice between other events, so the window never freezes while the text field
    // builds its document: text() gives the new text at once, the field is read-only until the
    // last slice is in (filling()), and Undo puts the old text back whole (in slices again).
    void replaceText(const QString &text, CaretPlace caret = CaretPlace::end);
    [[nodiscard]] bool filling() const
    {
        return m_filling;
    }

    // Undo and Redo of the document, and past its first step, of the last large replacement
    // (whose slices the document does not record). They hide QPlainTextEdit's own.
    void undo();
    void redo();
    [[nodiscard]] bool canUndo() const;
    [[nodiscard]] bool canRedo() const;

    void setHasError(bool hasError);
    [[nodiscard]] bool hasError() const
    {
        return m_hasError;
    }
    // 1-based number of the line to mark; none, or a number outside the text, marks nothing.
    void setErrorLine(std::optional<int> line);
    [[nodiscard]] std::optional<int> errorLine() const
    {
        return m_errorLine;
    }
    // 1-based numbers of more lines to mark the same way (the places of schema errors).
    void setMarkedLines(std::vector<int> lines);
    [[nodiscard]] bool isMarkedLine(int line) const;

    // 1 for an empty text, otherwise 1 plus the number of line feeds.
    [[nodiscard]] int lineCount() const;
    [[nodiscard]] QWidget *gutter() const;
    // The height of one text line: the font size times 1.55.
    [[nodiscard]] qreal lineBox() const
    {
        return m_lineBox;
    }
    // Top of line `line` (1-based) in the gutter's coordinates, or none when it is not on screen.
    [[nodiscard]] std::optional<qreal> gutterRowTop(int line) const;

    // Puts the caret at a 1-based line and column (UTF-16 units, kept inside the line) and
    // scrolls it to the middle of the view when it is not on screen.
    void showPosition(int line, int column);
    [[nodiscard]] TextNavigator *navigator() const
    {
        return m_navigator;
    }
    // Where the placeholder is drawn, in the viewport's coordinates.
    [[nodiscard]] QRect placeholderRect() const;

    // The format whose syntax colours the text (JSON at first). A large text is not coloured.
    void setSyntaxFormat(quorvel::Format format);
    [[nodiscard]] SyntaxHighlighter *highlighter() const
    {
        return m_highlighter;
    }

    // Searchable: the find bar's view of the text.
    [[nodiscard]] QString searchText() const override
    {
        return m_text;
    }
    [[nodiscard]] qsizetype searchOrigin() const override;
    [[nodiscard]] QString selectedSearchText() const override;
    void setSearchMatches(std::shared_ptr<const std::vector<qsizetype>> starts, qsizetype length,
                          std::shared_ptr<const std::vector<qsizetype>> lengths = nullptr) override;
    void selectRange(qsizetype start, qsizetype length) override;
    [[nodiscard]] bool isEditable() const override
    {
        return !isReadOnly();
    }
    void replaceRanges(const std::vector<qsizetype> &starts, qsizetype length, const std::vector<QString> &replacements,
                       const std::vector<qsizetype> &lengths = {}) override;

signals:
    // A local file was dropped on the editor.
    void fileDropped(const QString &path);
    // A large text started or finished going in.
    void fillingChanged(bool filling);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    friend class CodeEditorGutter;

    void onContentsChange(int position, int removed, int added);
    void startFill(const QString &text, int caret);
    // Puts a text in without recording an undo step: Undo and Redo of a large replacement.
    void swapInText(const QString &text, int caret);
    void finishFill();
    void resyncText();
    void updateGutterWidth();
    // Wrap, zoom and the colour scheme follow the user's preferences.
    void followPreferences();
    void applyZoom();
    void placeGutter();
    // The marks drawn under the text: the find matches on screen and the bracket pair.
    void refreshMatchMarks();
    void refreshBracketMarks();
    void applyMarks();

    CodeEditorGutter *m_gutter = nullptr;
    LargeTextFiller *m_filler = nullptr;
    SyntaxHighlighter *m_highlighter = nullptr;
    QString m_text;
    // A large text going in (m_text, through m_filler), and where the caret goes when it is in.
    bool m_filling = false;
    int m_fillCaret = 0;
    // The last large replacement: the texts on either side and where the caret was in each.
    // Undo swaps `before` in once the document's own steps are used up; an edit after that ends
    // the chance to redo it.
    struct LargeReplacement {
        QString before;
        QString after;
        int beforeCaret = 0;
        int afterCaret = 0;
        bool undone = false;
    };
    std::optional<LargeReplacement> m_largeReplacement;
    bool m_swapping = false;
    bool m_hasError = false;
    std::optional<int> m_errorLine;
    std::vector<int> m_markedLines; // sorted
    qreal m_lineBox = 0;

    TextNavigator *m_navigator = nullptr;
    std::shared_ptr<const std::vector<qsizetype>> m_matches;
    qsizetype m_matchLength = 0;
    std::shared_ptr<const std::vector<qsizetype>> m_matchLengths; // none: every match is m_matchLength long
    // The character range on screen when the match marks were made.
    std::pair<int, int> m_markedRange{-1, -1};
    QList<QTextEdit::ExtraSelection> m_matchMarks;
    QList<QTextEdit::ExtraSelection> m_bracketMarks;
    // Set while replaceRanges() edits the document: m_text is brought up to date afterwards.
    bool m_bulkEdit = false;
};
