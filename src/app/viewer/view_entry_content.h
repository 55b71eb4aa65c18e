#pragma once
// The entry viewer's content area in one of its three states: a progress indicator while the
// entry is being converted, the conversion's failure in a pale red box, or the converted text in
// a white box (JSON highlighted, the other formats plain; JSON also as a tree).

#include <QWidget>

#include "textview/prepared_text.h"
#include "tree/json_tree_model.h"

class JsonSyntaxView;
class JsonTreeView;
class PlainTextView;
class QLabel;
class QStackedLayout;

class ViewEntryContent : public QWidget {
    Q_OBJECT
public:
    explicit ViewEntryContent(QWidget *parent = nullptr);

    void showProgress();
    void showError(const QString &error);
    // `text` is highlighted when it is JSON (prepared with its runs), otherwise shown plain.
    void showOutput(const PreparedTextPtr &text);
    // The JSON document as a tree.
    void showTree(const JsonTreeDocumentPtr &document);

    [[nodiscard]] bool isShowingProgress() const;
    [[nodiscard]] bool isShowingError() const;
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] bool isShowingTree() const;
    [[nodiscard]] JsonTreeView *treeView() const
    {
        return m_tree;
    }
    [[nodiscard]] JsonSyntaxView *jsonView() const
    {
        return m_json;
    }
    // The view on screen when an output is shown (JsonSyntaxView, PlainTextView or
    // JsonTreeView), else null.
    [[nodiscard]] QWidget *outputView() const;
    // The text on screen when an output is shown, else empty.
    [[nodiscard]] QString outputText() const;

private:
    QStackedLayout *m_stack = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_errorPage = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_outputPage = nullptr;
    JsonSyntaxView *m_json = nullptr;
    PlainTextView *m_plain = nullptr;
    JsonTreeView *m_tree = nullptr;
};
