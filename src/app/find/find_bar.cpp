/*
 * Runs an incremental search over a Searchable and shows the result as a selection, marks and a
 * count. Typing, toggling an option, opening the bar, a changed text and a replacement all lead to
 * search(), which hands its matches to applyMatches(), directly for a small text or through worker
 * threads for a large one. The match list, its lengths and the current index are shared by the
 * stepping and replacing methods, which do nothing with them while a search is running. A
 * generation number, raised by each search and by closing, lets late worker results be recognised
 * and dropped. Keys typed in the two fields are taken by an event filter before shortcuts see
 * them.
 */
#include "find/find_bar.h"

#include <QFuture>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "find/searchable.h"
#include "find/text_search.h"
#include "icons.h"
#include "jobs/large_text.h"
#include "theme.h"
#include "widgets/buttons.h"

namespace {

// A large text is counted again this long after its last change, not on every keystroke.
constexpr int kRecountDelayMs = 250;
// An upper limit in pixels, not a fixed width: the constructor passes it to setMaximumWidth().
constexpr int kBarWidth = 480;

// Qt reports the main Enter key as Key_Return and the one on the numeric keypad as Key_Enter, so
// both are tested.
bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The same text serves as tooltip and accessible name, as the placeholder disappears once
// something is typed. The parent owns the field.
QLineEdit *makeField(const QString &placeholder, const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(name);
    field->setToolTip(name);
    field->setClearButtonEnabled(false);
    field->setStyleSheet(theme::textFieldStyle() + QStringLiteral("QLineEdit { padding: 3px 6px; }"));
    return field;
}

// A checkable option beside the find field, shown by a short label: these have no icon.
QToolButton *makeOptionButton(const QString &label, const QString &name, const QString &objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(label);
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFont(theme::monoFont(12, QFont::DemiBold));
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none;"
                                         " border-radius: 4px; padding: 2px 4px; }"
                                         "QToolButton:hover { background: %2; }"
                                         "QToolButton:checked { color: %3; background: %4; }")
                              .arg(theme::css(theme::color::textMuted), theme::css(theme::color::surfaceHover),
                                   theme::css(theme::color::primaryStrong), theme::css(theme::color::primarySoft)));
    return button;
}

QPushButton *makeReplaceButton(const QString &label, QWidget *parent)
{
    QPushButton *button = makeOutlinedButton(QString(), label, theme::color::primary, parent);
    // Setting a style sheet replaces the widget's previous one, so the outlined style is repeated
    // here with the smaller padding appended; the later rule wins where both set a property.
    button->setStyleSheet(theme::outlinedButtonStyle(theme::color::primary) +
                          QStringLiteral("QPushButton { padding: 3px 10px; font-size: 12px; }"));
    button->setAccessibleName(label);
    return button;
}

} // namespace

// Builds the widgets first and connects them afterwards, so that no signal reaches search() before
// the fields it reads exist. The target is asked at the end whether it is editable, so it must be
// usable by then, and it must outlive the bar, which keeps a plain pointer to it.
FindBar::FindBar(Searchable *target, QWidget *parent) : QFrame(parent), m_target(target)
{
    // The style sheet below selects by this name, which keeps the border and background off the
    // child widgets.
    setObjectName(QStringLiteral("findBar"));
    setAccessibleName(QStringLiteral("Find"));
    setStyleSheet(QStringLiteral("#findBar { background: %1; border: 1px solid %2; border-radius: %3px; }")
                      .arg(theme::css(theme::color::surface), theme::css(theme::color::borderStrong))
                      .arg(theme::radius::medium));
    setMaximumWidth(kBarWidth); // narrower over a narrow text: the find field gives way
    setAutoFillBackground(false);
    setAttribute(Qt::WA_StyledBackground);
    // Hidden explicitly, so that showing the parent does not show the bar too; open() does that.
    hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 6, 6);
    column->setSpacing(6);

    auto *findRow = new QHBoxLayout;
    findRow->setSpacing(4);
    m_findField = makeField(QStringLiteral("Find"), QStringLiteral("Find"), this);
    m_findField->setObjectName(QStringLiteral("findField"));
    m_findField->setMinimumWidth(48);
    findRow->addWidget(m_findField, 1);
    m_caseButton = makeIconButton(QStringLiteral("match_case"), QStringLiteral("Match case"), theme::color::textMuted,
                                  theme::color::surfaceHover, this, 16);
    m_caseButton->setObjectName(QStringLiteral("matchCaseButton"));
    m_caseButton->setCheckable(true);
    // The checked state needs a background of its own; the base style is repeated because setting
    // a sheet replaces the old one.
    m_caseButton->setStyleSheet(theme::iconButtonStyle() +
                                QStringLiteral("QToolButton:checked { background: %1; border-radius: 4px; }")
                                    .arg(theme::css(theme::color::primarySoft)));
    findRow->addWidget(m_caseButton);
    m_wordButton = makeOptionButton(QStringLiteral("ab"), QStringLiteral("Whole word"),
                                    QStringLiteral("wholeWordButton"), this);
    findRow->addWidget(m_wordButton);
    m_regexButton = makeOptionButton(QStringLiteral(".*"), QStringLiteral("Regular expression"),
                                     QStringLiteral("regexButton"), this);
    findRow->addWidget(m_regexButton);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("findCount"));
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme::css(theme::color::textMuted)));
    findRow->addWidget(m_count);
    m_previousButton =
        makeIconButton(QStringLiteral("keyboard_arrow_up"), QStringLiteral("Previous match (Shift+Enter)"),
                       theme::color::textMuted, theme::color::surfaceHover, this, 18);
    m_previousButton->setObjectName(QStringLiteral("findPreviousButton"));
    findRow->addWidget(m_previousButton);
    m_nextButton = makeIconButton(QStringLiteral("keyboard_arrow_down"), QStringLiteral("Next match (Enter)"),
                                  theme::color::textMuted, theme::color::surfaceHover, this, 18);
    m_nextButton->setObjectName(QStringLiteral("findNextButton"));
    findRow->addWidget(m_nextButton);
    m_closeButton = makeIconButton(QStringLiteral("close"), QStringLiteral("Close find (Escape)"),
                                   theme::color::textMuted, theme::color::surfaceHover, this, 16);
    m_closeButton->setObjectName(QStringLiteral("findCloseButton"));
    findRow->addWidget(m_closeButton);
    column->addLayout(findRow);
    m_errorLine = new QLabel(this);
    m_errorLine->setObjectName(QStringLiteral("findError"));
    m_errorLine->setAccessibleName(QStringLiteral("Pattern error"));
    // An error text may hold characters such as "<", which automatic format detection could take
    // for markup.
    m_errorLine->setTextFormat(Qt::PlainText);
    m_errorLine->setWordWrap(true);
    m_errorLine->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme::css(theme::color::errorText)));
    m_errorLine->hide();
    column->addWidget(m_errorLine);

    m_replaceRow = new QWidget(this);
    auto *replaceRow = new QHBoxLayout(m_replaceRow);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->setSpacing(4);
    m_replaceField = makeField(QStringLiteral("Replace"), QStringLiteral("Replace with"), m_replaceRow);
    m_replaceField->setObjectName(QStringLiteral("replaceField"));
    m_replaceField->setToolTip(
        QStringLiteral("Replace with (for a regular expression, $1 is what its first group captured, $& the whole match)"));
    m_replaceField->setMinimumWidth(48);
    replaceRow->addWidget(m_replaceField, 1);
    m_replaceButton = makeReplaceButton(QStringLiteral("Replace"), m_replaceRow);
    m_replaceButton->setObjectName(QStringLiteral("replaceButton"));
    m_replaceButton->setToolTip(QStringLiteral("Replace this match and go to the next"));
    replaceRow->addWidget(m_replaceButton);
    m_replaceAllButton = makeReplaceButton(QStringLiteral("Replace all"), m_replaceRow);
    m_replaceAllButton->setObjectName(QStringLiteral("replaceAllButton"));
    m_replaceAllButton->setToolTip(QStringLiteral("Replace every match"));
    replaceRow->addWidget(m_replaceAllButton);
    column->addWidget(m_replaceRow);

    m_recount.setSingleShot(true);
    m_recount.setInterval(kRecountDelayMs);
    // A delayed recount follows a change of the text, so it must leave the user's caret and
    // selection where they are.
    connect(&m_recount, &QTimer::timeout, this, [this] { search(Selection::keep); });
    // textEdited is sent for the user's typing but not for setText(), so open() can fill the field
    // without starting a search here and then starts one itself.
    connect(m_findField, &QLineEdit::textEdited, this, [this] { search(Selection::moveToMatch); });
    // toggled is sent for a click and for setChecked() alike, but not when the state stays the
    // same. The setters below therefore search again without calling search() themselves.
    for (QToolButton *option : {m_caseButton, m_wordButton, m_regexButton})
        connect(option, &QToolButton::toggled, this, [this] { search(Selection::moveToMatch); });
    connect(m_previousButton, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(m_nextButton, &QToolButton::clicked, this, &FindBar::findNext);
    // close() does not emit closed(), so a host that calls it directly gets no signal back; the
    // button and Escape emit it separately.
    connect(m_closeButton, &QToolButton::clicked, this, [this] {
        close();
        emit closed();
    });
    connect(m_replaceButton, &QPushButton::clicked, this, &FindBar::replaceCurrent);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &FindBar::replaceAll);
    // Both fields send their key events through eventFilter() first.
    m_findField->installEventFilter(this);
    m_replaceField->installEventFilter(this);
    updateReplaceRow();
}

FindOptions FindBar::options() const
{
    return {m_caseButton->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive, m_wordButton->isChecked(),
            m_regexButton->isChecked()};
}

// Reads the target's text as it is now, so it must be called before the text changes: `starts` are
// positions in that same text.
std::vector<QString> FindBar::replacementsOf(const std::vector<qsizetype> &starts) const
{
    return replacementsFor(m_target->searchText(), starts, m_findField->text(), options(), m_replaceField->text());
}

// Plain matches share one length and have no list; with a list, the index must lie within it. For
// lengths {2, 5}, lengthOf(1) is 5 while m_length, the longest, is also 5, but lengthOf(0) is 2.
qsizetype FindBar::lengthOf(int index) const
{
    return m_lengths ? (*m_lengths)[std::size_t(index)] : m_length;
}

void FindBar::setMatchCase(bool matchCase)
{
    m_caseButton->setChecked(matchCase);
}

void FindBar::setWholeWord(bool wholeWord)
{
    m_wordButton->setChecked(wholeWord);
}

void FindBar::setRegularExpression(bool regex)
{
    m_regexButton->setChecked(regex);
}

QString FindBar::countText() const
{
    return m_count->text();
}

// Also called while the bar is already open, to take over a new selection or just to return the
// focus to the find field.
void FindBar::open()
{
    // Read before the focus moves and before a search can change the selection.
    const QString selected = m_target->selectedSearchText();
    const bool wasVisible = isVisible();
    // A selection across lines is not used, as the field holds one line; the earlier text to find
    // then stays. Both separators are tested because Qt's text documents give a paragraph break in
    // selected text as U+2029 instead of a newline.
    if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) && !selected.contains(QChar::ParagraphSeparator))
        m_findField->setText(selected);
    updateReplaceRow();
    adjustSize();
    show();
    raise();
    m_findField->setFocus(Qt::ShortcutFocusReason);
    m_findField->selectAll();
    // With the bar already visible and nothing selected, the matches on show still stand, so the
    // selection is not moved.
    if (!wasVisible || !selected.isEmpty())
        search(Selection::moveToMatch);
}

// Raising the generation makes worker results still on their way fail their check; otherwise they
// would mark matches again under a hidden bar. The text to find stays in its field for the next
// open().
void FindBar::close()
{
    ++m_generation;
    m_searching = false;
    m_recount.stop();
    hide();
    m_matches.reset();
    m_lengths.reset();
    m_current = -1;
    m_target->setSearchMatches({}, 0);
}

void FindBar::targetTextChanged()
{
    // A hidden bar has no matches to keep up to date, as open() searches again when it shows the
    // bar.
    if (!isVisible() || m_findField->text().isEmpty())
        return;
    updateReplaceRow();
    if (m_target->searchTextSize() < kLargeText)
        search(Selection::keep);
    else
        m_recount.start();
}

// Voids older searches and any pending recount first, then takes one of three ways: an empty field
// clears the matches, a small text is searched before this returns, and a large one goes to
// workers and returns at once.
void FindBar::search(Selection selection)
{
    ++m_generation;
    m_recount.stop();
    const QString needle = m_findField->text();
    // Taken before any match is selected, since selecting one moves the place the target reports.
    const qsizetype origin = m_target->searchOrigin();
    if (needle.isEmpty()) {
        // Must come before applyMatches(), because updateCount() leaves the labels alone while a
        // search is running.
        m_searching = false;
        applyMatches({}, origin, Selection::keep);
        m_count->clear();
        return;
    }
    const FindOptions how = options();
    if (m_target->searchTextSize() < kLargeText) {
        m_searching = false;
        applyMatches(findMatches(m_target->searchText(), needle, how), origin, selection);
        return;
    }
    m_searching = true;
    m_count->setText(QStringLiteral("Searching…"));
    // The continuations run on this object's thread, so they may touch its members; comparing this
    // copy with m_generation there tells whether a newer search or close() came in between.
    const quint64 generation = m_generation;
    // The text is made on a worker too: a read-only view decodes the UTF-8 it holds there.
    QtConcurrent::run(m_target->searchTextSource())
        .then(this, [this, generation, needle, how, origin, selection](QString text) {
            if (generation == m_generation)
                searchInBackground(text, needle, how, origin, selection);
        });
}

// Starts up to two workers on the same text: a quick look for one match to select, and the full
// search that ends the searching state.
void FindBar::searchInBackground(const QString &text, const QString &needle, const FindOptions &how, qsizetype origin,
                                 Selection selection)
{
    const quint64 generation = m_generation;
    // The quick look compares plain text, so it can't stand in for the other options: for the
    // whole word "cat" it would select the middle of "concatenate".
    if (selection == Selection::moveToMatch && !how.wholeWord && !how.regex) {
        // The first match from the caret on is usually near: show it before the count is done.
        const Qt::CaseSensitivity cs = how.cs;
        const qsizetype length = needle.size();
        QtConcurrent::run([text, needle, cs, origin] {
            // Looks from the caret to the end, then wraps to the start. With matches at 5 and 40,
            // a caret at 20 gives 40 and one at 50 gives 5.
            const qsizetype at = text.indexOf(needle, origin, cs);
            return at >= 0 ? at : text.indexOf(needle, 0, cs);
        }).then(this, [this, generation, length](qsizetype at) {
            // If the full search has finished first, m_searching is already false and the quick
            // result is ignored. The index of the match isn't known yet, so only its start is
            // remembered.
            if (generation == m_generation && m_searching && at >= 0) {
                m_selectedStart = at;
                m_target->selectRange(at, length);
            }
        });
    }
    QtConcurrent::run([text, needle, how] {
        return findMatches(text, needle, how);
    }).then(this, [this, generation, origin, selection](FoundMatches found) {
        if (generation != m_generation)
            return;
        m_searching = false;
        // Uses the caret position from the start of the search, not the one the quick result may
        // have moved it to.
        applyMatches(std::move(found), origin, selection);
    });
}

// Stores a finished search, then marks and possibly selects. The lists must be in place before
// select(), which reads both; a null length list means that m_length holds for each match.
void FindBar::applyMatches(FoundMatches found, qsizetype origin, Selection selection)
{
    m_error = found.error;
    m_matches = std::make_shared<const std::vector<qsizetype>>(std::move(found.starts));
    m_length = found.longest;
    m_lengths = found.lengths.empty() ? nullptr
                                      : std::make_shared<const std::vector<qsizetype>>(std::move(found.lengths));
    m_target->setSearchMatches(m_matches->empty() ? nullptr : m_matches, m_length, m_lengths);
    // Set even when the selection stays, so the count can still name a position relative to the
    // caret.
    m_current = matchAtOrAfter(*m_matches, origin);
    if (selection == Selection::moveToMatch && m_current >= 0)
        select(m_current);
    updateCount();
}

// The index must be valid for m_matches; it is not checked here.
void FindBar::select(int index)
{
    m_current = index;
    m_selectedStart = (*m_matches)[std::size_t(index)];
    m_target->selectRange(m_selectedStart, lengthOf(index));
    updateCount();
}

void FindBar::updateCount()
{
    if (m_searching)
        return;
    m_count->setText(m_findField->text().isEmpty() ? QString() : matchCountText(m_current, matchCount()));
    m_count->setAccessibleName(m_count->text());
    // A refused pattern is told under the field, in the error colour.
    m_errorLine->setText(m_findField->text().isEmpty() ? QString() : m_error);
    // Nothing to do when the line is hidden and empty, or shown and filled. isHidden() tells the
    // line's own state, while isVisible() would also be false whenever the bar itself is hidden.
    if (m_errorLine->isHidden() == m_errorLine->text().isEmpty())
        return;
    m_errorLine->setVisible(!m_errorLine->text().isEmpty());
    // The error line wraps, so the height the bar needs depends on its width; the width is kept. A
    // layout without such a dependency reports no positive height, and the size hint is used
    // instead.
    if (isVisible())
        resize(width(), heightForWidth(width()) > 0 ? heightForWidth(width()) : sizeHint().height());
}

void FindBar::findNext()
{
    if (!isVisible()) {
        open();
        return;
    }
    // While a large text is searched, the list still belongs to the previous search.
    if (!m_matches || m_matches->empty() || m_searching)
        return;
    const qsizetype origin = m_target->searchOrigin();
    // Right after a match the bar selected, go on from that match; else from the caret.
    if (origin == m_selectedStart && m_current >= 0)
        select((m_current + 1) % matchCount());
    else
        select(matchAtOrAfter(*m_matches, origin));
}

void FindBar::findPrevious()
{
    if (!isVisible()) {
        open();
        return;
    }
    if (!m_matches || m_matches->empty() || m_searching)
        return;
    select(matchBefore(*m_matches, m_target->searchOrigin()));
}

void FindBar::replaceCurrent()
{
    if (!m_target->isEditable() || !m_matches || m_matches->empty() || m_searching)
        return;
    const qsizetype origin = m_target->searchOrigin();
    // Replaces just what the user can see selected: the selection must begin at the current match
    // and be as long. With a match of 3 characters at 12, a selection of 5 from 12 only moves on
    // to the next match.
    const bool onMatch = m_current >= 0 && origin == (*m_matches)[std::size_t(m_current)] &&
                         m_target->selectedSearchText().size() == lengthOf(m_current);
    if (!onMatch) {
        findNext();
        return;
    }
    const std::vector<qsizetype> starts{origin};
    // The replacement is worked out as an argument, so from the text before it changes.
    m_target->replaceRanges(starts, lengthOf(m_current), replacementsOf(starts));
    // The old positions no longer hold: putting "horse" for "cat" at 10 moves a match at 20 to 22.
    search(Selection::moveToMatch);
}

void FindBar::replaceAll()
{
    if (!m_target->isEditable() || !m_matches || m_matches->empty() || m_searching)
        return;
    // These copies keep the lists alive during the replacement. Should the change of text reach
    // targetTextChanged() before the call returns, a new search would replace the members, and the
    // references passed below would dangle.
    const std::shared_ptr<const std::vector<qsizetype>> matches = m_matches;
    const std::shared_ptr<const std::vector<qsizetype>> lengths = m_lengths;
    m_target->replaceRanges(*matches, m_length, replacementsOf(*matches), lengths ? *lengths : std::vector<qsizetype>{});
    search(Selection::keep);
}

// Asked again on opening and on changes of the text, so the row follows a target whose editability
// changes.
void FindBar::updateReplaceRow()
{
    const bool editable = m_target->isEditable();
    m_replaceRow->setVisible(editable);
}

// Qt sends a ShortcutOverride before the KeyPress of the same key. Accepting the first makes the
// key arrive as an ordinary press, and the action runs on that second event, so once per press.
bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    // The keypad's Enter carries KeypadModifier, so it is ignored along with Shift; Ctrl, Alt or
    // Meta leave the key to its usual handling.
    const bool plain = (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    const bool findAgain = key->matches(QKeySequence::Find);
    const bool handled =
        (plain && (isEnter(key) || key->key() == Qt::Key_F3 || key->key() == Qt::Key_Escape)) || findAgain;
    if (!handled)
        return QFrame::eventFilter(watched, event);
    // Claimed before the window's shortcuts see them (Ctrl+F would go to the entries search,
    // Escape would close a dialog).
    event->accept();
    if (event->type() == QEvent::ShortcutOverride)
        return true;
    if (findAgain) {
        m_findField->setFocus(Qt::ShortcutFocusReason);
        m_findField->selectAll();
    } else if (key->key() == Qt::Key_Escape) {
        close();
        emit closed();
    } else if (watched == m_replaceField && isEnter(key)) {
        // Tested before Shift, so Shift+Enter in the replace field also replaces, while Shift+F3
        // there goes to the previous match.
        replaceCurrent();
    } else if (shift) {
        findPrevious();
    } else {
        findNext();
    }
    // Keeps the key from the field itself.
    return true;
}
