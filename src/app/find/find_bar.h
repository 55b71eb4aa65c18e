#pragma once
// The find bar of the editor and the read-only views: a field for the text to find, match case,
// whole word, regular expression, previous and next, the count ("3 of 17" or "No results", or
// why a pattern is refused) and, over an editable text, a
// replace field with Replace and "Replace all". Every match on the lines on screen is marked.
//
// An everyday text is searched at once; a large one (kLargeText on) on a worker thread, with the
// first match from the caret on selected as soon as it is found and the count when all are.

#include <QFrame>
#include <QTimer>
#include <memory>
#include <vector>

#include "find/text_search.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Searchable;

class FindBar : public QFrame {
    Q_OBJECT
public:
    FindBar(Searchable *target, QWidget *parent);

    // Shows the bar with the selected text (when it is one line) as the text to find, and puts
    // the keyboard focus in the find field.
    void open();
    // Hides the bar and unmarks the matches.
    void close();

    void findNext();
    void findPrevious();
    // Replaces the selected match and selects the next one; without a selected match, only
    // selects the next one.
    void replaceCurrent();
    // Replaces every match as one undoable step.
    void replaceAll();

    // The searched text changed: counts again (at once for an everyday text, shortly after the
    // last change for a large one) without moving the selection.
    void targetTextChanged();

    [[nodiscard]] QLineEdit *findField() const
    {
        return m_findField;
    }
    [[nodiscard]] QLineEdit *replaceField() const
    {
        return m_replaceField;
    }
    [[nodiscard]] QString countText() const;
    // Why the pattern is refused (an invalid regular expression), or empty.
    [[nodiscard]] QString errorText() const
    {
        return m_error;
    }
    [[nodiscard]] int matchCount() const
    {
        return m_matches ? int(m_matches->size()) : 0;
    }
    // 0-based index of the selected match, or -1.
    [[nodiscard]] int currentMatch() const
    {
        return m_current;
    }
    // True while a large text is searched on a worker thread.
    [[nodiscard]] bool isSearching() const
    {
        return m_searching;
    }
    void setMatchCase(bool matchCase);
    void setWholeWord(bool wholeWord);
    void setRegularExpression(bool regex);

signals:
    // The bar was closed from inside (Escape or its close button): the host takes the focus back.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Selection { moveToMatch, keep };

    void search(Selection selection);
    // The search of a large text, on workers.
    void searchInBackground(const QString &text, const QString &needle, const FindOptions &how, qsizetype origin,
                            Selection selection);
    void applyMatches(FoundMatches found, qsizetype origin, Selection selection);
    void select(int index);
    void updateCount();
    void updateReplaceRow();
    [[nodiscard]] FindOptions options() const;
    [[nodiscard]] qsizetype lengthOf(int index) const;
    // What replaces the matches at `starts`: the Replace field, with what each captured filled in.
    [[nodiscard]] std::vector<QString> replacementsOf(const std::vector<qsizetype> &starts) const;

    Searchable *m_target;
    QLineEdit *m_findField = nullptr;
    QToolButton *m_caseButton = nullptr;
    QToolButton *m_wordButton = nullptr;
    QToolButton *m_regexButton = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_errorLine = nullptr;
    QToolButton *m_previousButton = nullptr;
    QToolButton *m_nextButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QWidget *m_replaceRow = nullptr;
    QLineEdit *m_replaceField = nullptr;
    QPushButton *m_replaceButton = nullptr;
    QPushButton *m_replaceAllButton = nullptr;

    std::shared_ptr<const std::vector<qsizetype>> m_matches;
    qsizetype m_length = 0; // the longest match
    std::shared_ptr<const std::vector<qsizetype>> m_lengths; // none: every match is m_length long
    QString m_error; // why the pattern is refused
    int m_current = -1;
    // Where the bar last put the selection, so that "next" after it goes on from that match.
    qsizetype m_selectedStart = -1;
    // A newer search makes the results of older ones void.
    quint64 m_generation = 0;
    bool m_searching = false;
    QTimer m_recount;
};
