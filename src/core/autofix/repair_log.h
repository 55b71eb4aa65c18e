#pragma once
// What auto-fix changed, and where: the notes each repair stage leaves, and the offset maps that
// carry a place in a step's output back to the text the step was given.

#include <cstddef>
#include <string>
#include <vector>

namespace quorvel {

// One change, at a byte offset into the text as the user gave it.
struct AutoFixRepair {
    std::size_t offset = 0;
    std::string what; // "Quoted key", "Removed trailing comma", ...
    friend bool operator==(const AutoFixRepair &, const AutoFixRepair &) = default;
};

} // namespace quorvel

namespace quorvel::autofix {

// The notes of one step, at offsets into the step's input, and the edits that shift offsets
// between its input and its output. Steps record into it only when they are given one.
class StepLog {
public:
    void note(std::size_t inputOffset, std::string what)
    {
        m_notes.push_back({inputOffset, std::move(what)});
    }

    // The input's bytes [inBegin, inEnd) became the output's bytes [outBegin, outEnd). Edits
    // are recorded from left to right.
    void edit(std::size_t inBegin, std::size_t inEnd, std::size_t outBegin, std::size_t outEnd)
    {
        m_edits.push_back({inBegin, inEnd, outBegin, outEnd});
    }

    [[nodiscard]] const std::vector<AutoFixRepair> &notes() const
    {
        return m_notes;
    }

    // The input offset that output offset `out` came from; a place inside replaced text maps
    // into the text it replaced.
    [[nodiscard]] std::size_t inputOffset(std::size_t out) const;

private:
    struct Edit {
        std::size_t inBegin;
        std::size_t inEnd;
        std::size_t outBegin;
        std::size_t outEnd;
    };

    std::vector<AutoFixRepair> m_notes;
    std::vector<Edit> m_edits;
};

} // namespace quorvel::autofix
