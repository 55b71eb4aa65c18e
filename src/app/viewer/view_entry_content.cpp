/*
 * Keeps three pages in one stack (progress, error, output) and switches between them. Each show
 * method fills its page before making it current, so old content does not appear first. The output
 * page holds two text views and a tree in one layout, and showOutput and showTree leave one of
 * them visible and empty the others. No separate state is stored: the query methods read it back
 * from the stack's current page and the views' visibility.
 */
#include "viewer/view_entry_content.h"

#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "textview/json_syntax_view.h"
#include "textview/plain_text_view.h"
#include "theme.h"
#include "tree/json_tree_view.h"
#include "widgets/spinner.h"

namespace {

QWidget *progressPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("conversionProgress"));
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(new Spinner(page), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

// The white box with a thin border that holds both text views.
QFrame *outputBox(QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("outputBox"));
    // The selector names this one object because a bare QFrame rule would also reach child widgets
    // derived from QFrame and give them a border of their own.
    box->setStyleSheet(QStringLiteral("QFrame#outputBox { background: %1; border: 1px solid %2; border-radius: %3px; }")
                           .arg(theme::css(theme::color::surface), theme::css(theme::color::border))
                           .arg(theme::radius::medium));
    return box;
}

// Builds either text view with the same settings. The view starts hidden, so nothing shows in the
// box until showOutput picks one.
template <typename View>
View *textView(QWidget *box)
{
    auto *view = new View(box);
    view->setAccessibleName(QStringLiteral("Entry text"));
    view->setFrameShape(QFrame::NoFrame);
    // A permanent scroll bar keeps the text area's width the same for short and long texts.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->hide();
    return view;
}

} // namespace

ViewEntryContent::ViewEntryContent(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ViewEntryContent"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_progress = progressPage(this);
    m_stack->addWidget(m_progress);

    m_errorPage = new QWidget(this);
    auto *errorColumn = new QVBoxLayout(m_errorPage);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    auto *errorBox = new QFrame(m_errorPage);
    errorBox->setObjectName(QStringLiteral("errorBox"));
    errorBox->setStyleSheet(
        QStringLiteral("QFrame#errorBox { background: %1; border: 1px solid %2; border-radius: %3px; }")
            .arg(theme::css(theme::color::errorTint), theme::css(theme::color::errorBorder))
            .arg(theme::radius::medium));
    auto *errorBoxLayout = new QVBoxLayout(errorBox);
    errorBoxLayout->setContentsMargins(16, 14, 16, 14);
    m_error = new QLabel(errorBox);
    m_error->setObjectName(QStringLiteral("errorText"));
    // Plain text keeps a message that contains markup literal; by default QLabel guesses the
    // format and could render it.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->setFont(theme::uiFont(13));
    // Take the box's width, however long the message's words are.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A newly made policy has no height-for-width, which the wrapped message needs to get the
    // height of its lines at the given width.
    policy.setHeightForWidth(true);
    m_error->setSizePolicy(policy);
    QPalette p = m_error->palette();
    p.setColor(QPalette::WindowText, theme::color::errorText);
    m_error->setPalette(p);
    errorBoxLayout->addWidget(m_error);
    errorColumn->addWidget(errorBox);
    // Takes up the spare height, so the red box stays at the top and is only as tall as its
    // message.
    errorColumn->addStretch(1);
    m_stack->addWidget(m_errorPage);

    QFrame *box = outputBox(this);
    m_outputPage = box;
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    m_json = textView<JsonSyntaxView>(box);
    m_plain = textView<PlainTextView>(box);
    boxLayout->addWidget(m_json);
    boxLayout->addWidget(m_plain);
    m_tree = new JsonTreeView(box);
    m_tree->hide();
    boxLayout->addWidget(m_tree);
    m_stack->addWidget(m_outputPage);

    showProgress();
}

void ViewEntryContent::showProgress()
{
    m_stack->setCurrentWidget(m_progress);
}

void ViewEntryContent::showError(const QString &error)
{
    m_error->setText(error);
    m_stack->setCurrentWidget(m_errorPage);
}

// `text` must not be null, as its `highlighted` flag is read at once to choose the view. The casts
// give both branches the common base type, so the rest works on either view.
void ViewEntryContent::showOutput(const PreparedTextPtr &text)
{
    ReadOnlyTextView *shown = text->highlighted ? static_cast<ReadOnlyTextView *>(m_json) : m_plain;
    ReadOnlyTextView *other = text->highlighted ? static_cast<ReadOnlyTextView *>(m_plain) : m_json;
    other->hide();
    other->setPreparedText(nullptr); // drop a large text that is no longer shown
    m_tree->hide();
    // Lets go of the tree's document as well, so a later showTree loads its document anew instead
    // of finding the old rows.
    m_tree->setDocument(nullptr);
    shown->setPreparedText(text);
    shown->scrollToLine(0);
    shown->show();
    m_stack->setCurrentWidget(m_outputPage);
}

void ViewEntryContent::showTree(const JsonTreeDocumentPtr &document)
{
    for (ReadOnlyTextView *text : {static_cast<ReadOnlyTextView *>(m_json), static_cast<ReadOnlyTextView *>(m_plain)}) {
        text->hide();
        text->setPreparedText(nullptr);
    }
    // Loading resets the tree to its expanded root, so it is skipped when the same document is
    // shown again, and opened rows survive. The pointers are compared: an equal document held in
    // another object counts as new.
    if (m_tree->model()->document() != document)
        m_tree->setDocument(document);
    m_tree->show();
    m_stack->setCurrentWidget(m_outputPage);
}

bool ViewEntryContent::isShowingTree() const
{
    // Both tests are needed. After showTree and then showProgress the tree is still unhidden
    // within its page, and only the stack tells that another page is current. isVisibleTo, unlike
    // isVisible, also works before the window itself is shown.
    return m_stack->currentWidget() == m_outputPage && m_tree->isVisibleTo(m_outputPage);
}

bool ViewEntryContent::isShowingProgress() const
{
    return m_stack->currentWidget() == m_progress;
}

bool ViewEntryContent::isShowingError() const
{
    return m_stack->currentWidget() == m_errorPage;
}

QString ViewEntryContent::errorText() const
{
    // The label keeps its last message after the page changes, so the page is checked first to
    // avoid returning an old error.
    return isShowingError() ? m_error->text() : QString();
}

QWidget *ViewEntryContent::outputView() const
{
    if (m_stack->currentWidget() != m_outputPage)
        return nullptr;
    if (m_tree->isVisibleTo(m_outputPage))
        return m_tree;
    // With the tree ruled out, a hidden JSON view means that the plain one is in use.
    return m_json->isVisibleTo(m_outputPage) ? static_cast<QWidget *>(m_json) : m_plain;
}

QString ViewEntryContent::outputText() const
{
    QWidget *view = outputView();
    // The tree must be turned away before the cast below, which holds only for the two text views.
    if (!view || view == m_tree)
        return {};
    return static_cast<ReadOnlyTextView *>(view)->text();
}
