#include "editor/code_editor.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "editor/bracket_match.h"
#include "editor/code_editor_gutter.h"
#include "editor/large_text_filler.h"
#include "editor/syntax_highlighter.h"
#include "find/find_bar.h"
#include "find/text_navigator.h"
#include "find/text_search.h"
#include "jobs/large_text.h"
#include "settings/settings.h"
#include "theme.h"

namespace {

constexpr qreal kFontSize = 13.5;
constexpr qreal kLineHeight = 1.55;
constexpr int kPadX = 14;
constexpr int kPadY = 12;
constexpr int kBorderSpace = 2; // room for the widest border
constexpr int kDividerWidth = 1;
constexpr int kCornerRadius = theme::radius::medium;
// Lines longer than this keep their shaped glyphs (some 40 bytes a character) between paints.
constexpr int kCachedLine = 20000;
// At most this many find matches are marked at once: more do not fit on a screen.
constexpr int kMaxMatchMarks = 4000;

// The text as the document will hold it: it turns CR LF, CR and paragraph separators into
// line feeds (the block separators it reads back as line feeds).
QString asDocumentText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

const QString kPlaceholder = QStringLiteral("{\n  \"paste\": \"your JSON here\"\n}");

// Lays the text out like the plain-text layout but with a taller line box: every line of a block
// gets the same box height and its glyphs sit in the middle of it. The plain-text editor asks
// blockBoundingRect() before it uses a block's lines (painting, hit testing, cursor rectangles),
// so this is where the lines are moved.
class SpacedPlainTextLayout final : public QPlainTextDocumentLayout {
public:
    SpacedPlainTextLayout(QTextDocument *document, qreal lineBox)
        : QPlainTextDocumentLayout(document), m_lineBox(lineBox)
    {}

    QRectF blockBoundingRect(const QTextBlock &block) const override
    {
        QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
        if (!block.isValid() || !block.isVisible())
            return rect;
        QTextLayout *layout = block.layout();
        const int rows = layout->lineCount();
        if (rows == 0)
            return rect;
        // A fresh layout has its first line at the very top; a spaced one never does.
        if (layout->lineAt(0).y() == 0) {
            for (int i = 0; i < rows; ++i) {
                QTextLine line = layout->lineAt(i);
                line.setPosition(QPointF(line.x(), i * m_lineBox + (m_lineBox - line.height()) / 2));
            }
        }
        rect.setHeight(rows * m_lineBox);
        return rect;
    }

    // A long line keeps its shaped glyphs after it is laid out. Without them every paint of the
    // line, down to the caret's blink, shapes the whole line again to draw a few pixels of it.
    void documentChanged(int from, int charsRemoved, int charsAdded) override
    {
        const QTextDocument *owner = document();
        for (QTextBlock block = owner->findBlock(from); block.isValid() && block.position() <= from + charsAdded;
             block = block.next()) {
            if (block.length() > kCachedLine)
                block.layout()->setCacheEnabled(true);
        }
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }

    void setLineBox(qreal lineBox)
    {
        m_lineBox = lineBox;
    }

private:
    qreal m_lineBox;
};

// The local file a drag carries first, if any. The addresses are read once: each read may ask
// the program the drag comes from again.
std::optional<QString> droppedFile(const QMimeData *data)
{
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return std::nullopt;
    return urls.first().toLocalFile();
}

} // namespace

CodeEditor::CodeEditor(QWidget *parent) : QPlainTextEdit(parent)
{
    const QFont font = theme::monoFont(kFontSize);
    m_lineBox = kFontSize * kLineHeight;

    auto *document = new QTextDocument(this);
    document->setDocumentLayout(new SpacedPlainTextLayout(document, m_lineBox));
    document->setDocumentMargin(0);
    document->setDefaultFont(font);
    setDocument(document);
    setFont(font);

    // The frame only reserves room for the border, which event() paints itself.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(kBorderSpace);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 4);
    setAcceptDrops(true);
    setAccessibleName(QStringLiteral("Source text"));
    viewport()->setAutoFillBackground(false);

    QPalette colors = palette();
    colors.setColor(QPalette::Text, theme::color::textStrong);
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);

    m_gutter = new CodeEditorGutter(this);
    m_filler = new LargeTextFiller(document, this);
    connect(m_filler, &LargeTextFiller::finished, this, &CodeEditor::finishFill);
    connect(document, &QTextDocument::contentsChange, this, &CodeEditor::onContentsChange);
    // Made after that connection, so onContentsChange() can let it go of a text grown large
    // before it colours the change.
    m_highlighter = new SyntaxHighlighter(document);
    connect(document, &QTextDocument::blockCountChanged, this, &CodeEditor::updateGutterWidth);
    connect(this, &QPlainTextEdit::updateRequest, m_gutter, [this](const QRect &rect, int dy) {
        if (dy != 0)
            m_gutter->update();
        else
            m_gutter->update(0, rect.y() + viewport()->geometry().top() - m_gutter->y(), m_gutter->width(),
                             rect.height());
        // The lines on screen changed: mark the matches on them (not on the caret's blinks).
        if (dy != 0 || rect.contains(viewport()->rect()))
            refreshMatchMarks();
    });
    updateGutterWidth();
    followPreferences();

    m_navigator = new TextNavigator(this, this);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_bulkEdit)
            m_navigator->targetTextChanged();
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::refreshBracketMarks);
}

CodeEditor::~CodeEditor() = default;

QWidget *CodeEditor::gutter() const
{
    return m_gutter;
}

int CodeEditor::lineCount() const
{
    return document()->blockCount();
}

void CodeEditor::replaceText(const QString &text, CaretPlace caret)
{
    if (text.size() < kLargeText) {
        if (m_filling)
            finishFill();
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        cursor.endEditBlock();
        cursor.movePosition(caret == CaretPlace::start ? QTextCursor::Start : QTextCursor::End);
        setTextCursor(cursor);
        return;
    }
    const QString before = m_text;
    const int beforeCaret = m_filling ? m_fillCaret : textCursor().position();
    const QString documentText = asDocumentText(text);
    const int afterCaret = caret == CaretPlace::start ? 0 : int(documentText.size());
    startFill(documentText, afterCaret);
    m_largeReplacement = LargeReplacement{before, m_text, beforeCaret, afterCaret};
}

void CodeEditor::startFill(const QString &text, int caret)
{
    const bool wasFilling = m_filling;
    m_filling = true;
    m_text = text;
    m_fillCaret = caret;
    setReadOnly(true);
    m_filler->start(text); // the document cannot undo slices; see m_largeReplacement
    viewport()->update();
    if (!wasFilling)
        emit fillingChanged(true);
}

void CodeEditor::swapInText(const QString &text, int caret)
{
    m_swapping = true;
    if (text.size() >= kLargeText) {
        startFill(text, caret);
    } else {
        if (m_filling)
            finishFill();
        document()->setUndoRedoEnabled(false);
        QTextCursor cursor(document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        document()->setUndoRedoEnabled(true);
        cursor.setPosition(std::clamp(caret, 0, document()->characterCount() - 1));
        setTextCursor(cursor);
    }
    m_swapping = false;
}

bool CodeEditor::canUndo() const
{
    return document()->isUndoAvailable() ||
           (!m_filling && m_largeReplacement && !m_largeReplacement->undone && m_text == m_largeReplacement->after);
}

bool CodeEditor::canRedo() const
{
    return document()->isRedoAvailable() ||
           (!m_filling && m_largeReplacement && m_largeReplacement->undone && m_text == m_largeReplacement->before);
}

void CodeEditor::undo()
{
    if (document()->isUndoAvailable()) {
        QPlainTextEdit::undo();
    } else if (canUndo()) {
        m_largeReplacement->undone = true;
        swapInText(m_largeReplacement->before, m_largeReplacement->beforeCaret);
    }
}

void CodeEditor::redo()
{
    if (document()->isRedoAvailable()) {
        QPlainTextEdit::redo();
    } else if (canRedo()) {
        m_largeReplacement->undone = false;
        swapInText(m_largeReplacement->after, m_largeReplacement->afterCaret);
    }
}

void CodeEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        if (!isReadOnly())
            event->matches(QKeySequence::Undo) ? undo() : redo();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// The menu's Undo and Redo go through undo() and redo() too.
void CodeEditor::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction *action : menu->actions()) {
        const bool isUndo = action->objectName() == u"edit-undo";
        if (!isUndo && action->objectName() != u"edit-redo")
            continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        action->setEnabled(!isReadOnly() && (isUndo ? canUndo() : canRedo()));
        connect(action, &QAction::triggered, this, isUndo ? &CodeEditor::undo : &CodeEditor::redo);
    }
    menu->popup(event->globalPos());
}

void CodeEditor::finishFill()
{
    m_filling = false;
    const qsizetype filled = m_filler->stop();
    setReadOnly(false);
    if (filled < m_text.size()) // cut short by a small replacement: keep what is in
        m_text.truncate(filled);
    if (m_text.size() != document()->characterCount() - 1)
        resyncText();
    QTextCursor cursor(document());
    cursor.setPosition(std::min(m_fillCaret, document()->characterCount() - 1));
    setTextCursor(cursor);
    emit fillingChanged(false);
}

void CodeEditor::insertFromMimeData(const QMimeData *source)
{
    // The text is read once and only that copy is used: a clipboard owner that serves its data
    // a single time and exits takes the mime data object with it.
    const QString text = source ? source->text() : QString();
    if (text.isEmpty())
        return;
    if (text.size() < kLargeText) {
        QTextCursor cursor = textCursor();
        cursor.insertText(text);
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    // A large paste goes in slices too: the text around the selection and the pasted text.
    const QTextCursor cursor = textCursor();
    const QString pasted = asDocumentText(text);
    const QString before = m_text.left(cursor.selectionStart());
    replaceText(before + pasted + m_text.mid(cursor.selectionEnd()));
    m_fillCaret = m_largeReplacement->afterCaret = int(before.size() + pasted.size());
    m_largeReplacement->beforeCaret = cursor.selectionStart();
}

void CodeEditor::setSyntaxFormat(quorvel::Format format)
{
    m_highlighter->setSourceFormat(format);
}

void CodeEditor::onContentsChange(int position, int removed, int added)
{
    m_highlighter->followTextLength(m_filling ? m_text.size() : document()->characterCount() - 1);
    if (m_filling || m_bulkEdit)
        return; // m_text already holds the whole new text
    // An edit after a large replacement was undone ends the chance to redo it.
    if (!m_swapping && m_largeReplacement && m_largeReplacement->undone)
        m_largeReplacement.reset();
    const int length = document()->characterCount() - 1; // without the closing paragraph mark
    // The placeholder comes or goes: repaint all of it, not only the line that changed.
    if (m_text.isEmpty() != (length == 0))
        viewport()->update(placeholderRect());
    // A large change is read back from the document in one go, which is faster than a selection.
    if (position < 0 || position > m_text.size() || added > kLargeText) {
        resyncText();
        return;
    }
    // Replacing the whole document reports counts that include the closing paragraph mark.
    removed = qMin(removed, int(m_text.size()) - position);
    added = qBound(0, qMin(added, length - position), length);
    QString inserted;
    if (added > 0) {
        QTextCursor cursor(document());
        cursor.setPosition(position);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        inserted = cursor.selectedText();
        inserted.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    m_text.replace(position, removed, inserted);
    if (m_text.size() != length)
        resyncText();
}

void CodeEditor::resyncText()
{
    m_text = document()->toRawText();
    m_text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void CodeEditor::setHasError(bool hasError)
{
    if (m_hasError == hasError)
        return;
    m_hasError = hasError;
    update();
}

void CodeEditor::setErrorLine(std::optional<int> line)
{
    if (m_errorLine == line)
        return;
    m_errorLine = line;
    m_gutter->update();
}

void CodeEditor::setMarkedLines(std::vector<int> lines)
{
    std::ranges::sort(lines);
    const auto [end, last] = std::ranges::unique(lines);
    lines.erase(end, last);
    if (lines == m_markedLines)
        return;
    m_markedLines = std::move(lines);
    m_gutter->update();
}

bool CodeEditor::isMarkedLine(int line) const
{
    return std::ranges::binary_search(m_markedLines, line);
}

void CodeEditor::updateGutterWidth()
{
    if (!m_gutter->fitLines(lineCount()))
        return;
    setViewportMargins(m_gutter->preferredWidth() + kDividerWidth + kPadX, kPadY, kPadX, kPadY);
    placeGutter();
}

void CodeEditor::placeGutter()
{
    const QRect area = contentsRect();
    m_gutter->setGeometry(area.left(), area.top(), m_gutter->preferredWidth(), area.height());
    m_gutter->update();
}

std::optional<qreal> CodeEditor::gutterRowTop(int line) const
{
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return std::nullopt;
    const qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    if (top + m_lineBox <= 0 || top >= viewport()->height())
        return std::nullopt;
    return top + viewport()->geometry().top() - m_gutter->geometry().top();
}

void CodeEditor::showPosition(int line, int column)
{
    QTextBlock block = document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        block = document()->lastBlock();
    selectRange(block.position() + std::clamp(column - 1, 0, block.length() - 1), 0);
}

qsizetype CodeEditor::searchOrigin() const
{
    return textCursor().selectionStart();
}

QString CodeEditor::selectedSearchText() const
{
    QString selected = textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return selected;
}

void CodeEditor::selectRange(qsizetype start, qsizetype length)
{
    const int end = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(int(std::clamp<qsizetype>(start, 0, end)));
    cursor.setPosition(int(std::clamp<qsizetype>(start + length, 0, end)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    // Off screen, the selection goes to the middle of the view rather than its edge.
    if (!viewport()->rect().contains(cursorRect()))
        centerCursor();
}

void CodeEditor::setSearchMatches(std::shared_ptr<const std::vector<qsizetype>> starts, qsizetype length,
                                  std::shared_ptr<const std::vector<qsizetype>> lengths)
{
    m_matches = std::move(starts);
    m_matchLength = length;
    m_matchLengths = std::move(lengths);
    m_markedRange = {-1, -1};
    refreshMatchMarks();
}

void CodeEditor::replaceRanges(const std::vector<qsizetype> &starts, qsizetype length,
                               const std::vector<QString> &replacements, const std::vector<qsizetype> &lengths)
{
    if (starts.empty() || replacements.empty() || isReadOnly())
        return;
    const auto replacementOf = [&replacements](std::size_t i) -> const QString & {
        return replacements.size() == 1 ? replacements.front() : replacements[i];
    };
    // One edit block is one undo step. The text is worked out once, not after every piece.
    // Each match is removed after its replacement is inserted: were an insertion the block's
    // last change, the document would merge the next keystroke at the caret into this step.
    const QString replaced = replaceMatches(m_text, starts, length, replacements, lengths);
    QTextCursor cursor(document());
    m_bulkEdit = true;
    cursor.beginEditBlock();
    for (std::size_t i = starts.size(); i-- > 0;) {
        const qsizetype start = starts[i];
        const QString &replacement = replacementOf(i);
        cursor.setPosition(int(start));
        cursor.insertText(replacement);
        cursor.setPosition(int(start + replacement.size() + (lengths.empty() ? length : lengths[i])),
                           QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    m_text = replaced;
    cursor.endEditBlock();
    m_bulkEdit = false;
    if (m_text.size() != document()->characterCount() - 1)
        resyncText();
    cursor.setPosition(int(starts.front() + replacementOf(0).size()));
    setTextCursor(cursor);
    m_navigator->targetTextChanged();
}

void CodeEditor::refreshMatchMarks()
{
    if (!m_matches || m_matches->empty()) {
        m_markedRange = {-1, -1};
        if (!m_matchMarks.isEmpty()) {
            m_matchMarks.clear();
            applyMarks();
        }
        return;
    }
    const std::pair<int, int> range{cursorForPosition(QPoint(0, 0)).position(),
                                    cursorForPosition(QPoint(viewport()->width(), viewport()->height())).position()};
    if (range == m_markedRange)
        return;
    m_markedRange = range;
    m_matchMarks.clear();
    QTextCharFormat format;
    format.setBackground(theme::color::searchMatch);
    const qsizetype end = document()->characterCount() - 1;
    auto match = std::lower_bound(m_matches->begin(), m_matches->end(), range.first - m_matchLength + 1);
    for (; match != m_matches->end() && *match <= range.second && m_matchMarks.size() < kMaxMatchMarks; ++match) {
        const qsizetype length =
            m_matchLengths ? (*m_matchLengths)[std::size_t(match - m_matches->begin())] : m_matchLength;
        if (*match + length > end)
            break; // the text changed since the search; the next one brings new matches
        QTextEdit::ExtraSelection mark{QTextCursor(document()), format};
        mark.cursor.setPosition(int(*match));
        mark.cursor.setPosition(int(*match + length), QTextCursor::KeepAnchor);
        m_matchMarks.append(mark);
    }
    applyMarks();
}

void CodeEditor::refreshBracketMarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    const std::optional<BracketPair> pair = m_filling ? std::nullopt : matchingBracket(m_text, textCursor().position());
    if (pair) {
        QTextCharFormat format;
        format.setBackground(theme::color::bracketMatch);
        for (const qsizetype at : {pair->bracket, pair->partner}) {
            QTextEdit::ExtraSelection mark{QTextCursor(document()), format};
            mark.cursor.setPosition(int(at));
            mark.cursor.setPosition(int(at + 1), QTextCursor::KeepAnchor);
            marks.append(mark);
        }
    }
    if (marks.isEmpty() && m_bracketMarks.isEmpty())
        return;
    m_bracketMarks = marks;
    applyMarks();
}

void CodeEditor::applyMarks()
{
    setExtraSelections(m_matchMarks + m_bracketMarks);
}

QRect CodeEditor::placeholderRect() const
{
    const QFontMetricsF metrics(font());
    qreal width = 0;
    const QStringList lines = kPlaceholder.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    return QRectF(0, contentOffset().y(), width + metrics.maxWidth(), qreal(lines.size()) * m_lineBox).toAlignedRect();
}

void CodeEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    placeGutter();
}

bool CodeEditor::event(QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return QPlainTextEdit::event(event);
    // The box: rounded, no fill of its own, a divider after the gutter and the state's border.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = contentsRect();
    const qreal dividerX = area.left() + m_gutter->preferredWidth() + kDividerWidth / 2.0;
    painter.setPen(QPen(theme::color::border, kDividerWidth));
    painter.drawLine(QPointF(dividerX, area.top()), QPointF(dividerX, area.bottom() + 1));

    const qreal borderWidth = m_hasError ? 1.5 : 1.0;
    painter.setPen(QPen(m_hasError ? theme::color::errorBorderStrong : theme::color::divider, borderWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = kBorderSpace - borderWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kCornerRadius, kCornerRadius);
    return true;
}

void CodeEditor::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (!document()->isEmpty())
        return;
    // The placeholder, laid out like the text itself.
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(theme::color::textFaint);
    const QStringList lines = kPlaceholder.split(QLatin1Char('\n'));
    const QFontMetricsF metrics(font());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qreal top = contentOffset().y() + qreal(i) * m_lineBox;
        painter.drawText(QPointF(0, top + (m_lineBox - metrics.height()) / 2 + metrics.ascent()), lines[i]);
    }
}

void CodeEditor::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedFile(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void CodeEditor::dragMoveEvent(QDragMoveEvent *event)
{
    if (droppedFile(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void CodeEditor::dropEvent(QDropEvent *event)
{
    if (const std::optional<QString> file = droppedFile(event->mimeData())) {
        event->acceptProposedAction();
        emit fileDropped(*file);
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

void CodeEditor::followPreferences()
{
    setLineWrapMode(appSettings().wordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    connect(&appSettings(), &Settings::changed, this, [this](Settings::Key key) {
        if (key == Settings::Key::wordWrap)
            setLineWrapMode(appSettings().wordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        else if (key == Settings::Key::zoomSteps)
            applyZoom();
    });
    connect(&theme::schemeSignals(), &theme::SchemeSignals::schemeChanged, this, [this] {
        if (m_highlighter->isColouring())
            m_highlighter->rehighlight();
        refreshBracketMarks();
        refreshMatchMarks();
    });
    if (appSettings().zoomSteps() != 0)
        applyZoom();
}

void CodeEditor::applyZoom()
{
    const qreal size = kFontSize * appSettings().zoomPercent() / 100.0;
    const QFont font = theme::monoFont(size);
    m_lineBox = size * kLineHeight;
    if (auto *layout = dynamic_cast<SpacedPlainTextLayout *>(document()->documentLayout()))
        layout->setLineBox(m_lineBox);
    setFont(font);
    document()->setDefaultFont(font);
    setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 4);
    updateGutterWidth();
    viewport()->update();
}
