#pragma once
// The line numbers beside the code editor's text, the line of the last error marked. It scrolls
// only with the text: wheel and drag do nothing. Its width follows the number of lines.

#include <QFont>
#include <QWidget>

class CodeEditor;

class CodeEditorGutter final : public QWidget {
    Q_OBJECT
public:
    explicit CodeEditorGutter(CodeEditor *editor);

    // Makes room for the numbers of a text of `lines` lines; true when the width changed.
    bool fitLines(int lines);
    [[nodiscard]] int preferredWidth() const
    {
        return m_width;
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        return {m_width, 0};
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    CodeEditor *m_editor;
    QFont m_font;
    int m_width = 0;
};
