#pragma once
// The editor's source text field: a plain-text editor in JetBrains Mono with a line-number gutter
// that follows the text, can mark the line of the last JSON error, and a border that turns red
// while the owner reports an error. It does no checking of its own.

#include <QPlainTextEdit>
#include <optional>

class CodeEditorGutter;

class CodeEditor : public QPlainTextEdit {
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
    // Replaces the whole text and puts the caret after its last character. An everyday text is
    // replaced at once, as one undoable edit. A text of kLargeText characters or more goes in
    // slice by slice between other events, so the window never freezes while the text field
    // builds its document: text() gives the new text at once, the field is read-only until the
    // last slice is in (filling()), and the replacement cannot be undone.
    void replaceText(const QString &text);
    [[nodiscard]] bool filling() const
    {
        return m_filling;
    }

    static constexpr int kLargeText = 256 * 1024;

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

signals:
    // A local file was dropped on the editor.
    void fileDropped(const QString &path);
    // A large text started or finished going in.
    void fillingChanged(bool filling);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    friend class CodeEditorGutter;

    void onContentsChange(int position, int removed, int added);
    void fillSlice();
    void finishFill();
    void resyncText();
    void updateGutterWidth();
    void placeGutter();

    CodeEditorGutter *m_gutter = nullptr;
    QString m_text;
    // A large text going in: it is m_text, of which the first m_filled characters are in.
    bool m_filling = false;
    qsizetype m_filled = 0;
    int m_fillCaret = 0;
    bool m_hasError = false;
    std::optional<int> m_errorLine;
    qreal m_lineBox = 0;
    int m_gutterWidth = 0;
};
