#pragma once
// What the find bar needs of the text it searches: the editor and the read-only views give it.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "find/text_search.h"

class Searchable {
public:
    virtual ~Searchable() = default;

    [[nodiscard]] virtual QString searchText() const = 0;
    // Its length, and the offset of a 1-based line and column in it (as offsetOfLineColumn()
    // counts them): a text held otherwise than as a QString answers without making one.
    [[nodiscard]] virtual qsizetype searchTextSize() const
    {
        return searchText().size();
    }
    [[nodiscard]] virtual qsizetype offsetOf(int line, int column) const
    {
        return offsetOfLineColumn(searchText(), line, column);
    }
    // What gives the text on any thread (a large text is searched on a worker).
    [[nodiscard]] virtual std::function<QString()> searchTextSource() const
    {
        return [text = searchText()] { return text; };
    }
    // Where a search starts: the start of the selection, or the caret.
    [[nodiscard]] virtual qsizetype searchOrigin() const = 0;
    // The selected text, if any (the find bar starts with it).
    [[nodiscard]] virtual QString selectedSearchText() const = 0;
    // Marks every match (sorted starts, each `length` long, or lengths[i] long when `lengths` is
    // given, `length` then the longest) on the lines on screen; an empty list marks nothing.
    // Shared because the list of a large document can be long.
    virtual void setSearchMatches(std::shared_ptr<const std::vector<qsizetype>> starts, qsizetype length,
                                  std::shared_ptr<const std::vector<qsizetype>> lengths = nullptr) = 0;
    // Selects `length` units from `start` (0 puts the caret there) and scrolls them into view.
    virtual void selectRange(qsizetype start, qsizetype length) = 0;

    // Whether replaceRanges() may change the text.
    [[nodiscard]] virtual bool isEditable() const
    {
        return false;
    }
    // Replaces each match as one undoable step (lengths as for setSearchMatches, empty for none)
    // by its own text in `replacements`, or by the single text it holds.
    virtual void replaceRanges(const std::vector<qsizetype> & /*starts*/, qsizetype /*length*/,
                               const std::vector<QString> & /*replacements*/,
                               const std::vector<qsizetype> & /*lengths*/ = {})
    {}
};
