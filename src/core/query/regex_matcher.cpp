/*
 * Decides whether a compiled expression matches a text by moving a set of threads through the text
 * one code point at a time. The set for the current position is turned into the set for the next
 * one, and the two are then swapped. Following jumps and splits happens as a thread is added, so
 * just the character sets are left to test against input. Each call builds its own machine, which
 * counts one step per instruction added and stops at the caller's budget.
 */
#include "core/query/regex_matcher.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/text/utf8.h"

namespace quorvel::query {

namespace {

// The threads alive at one position: a set of instruction indexes with O(1) insert and clear.
class ThreadList {
public:
    explicit ThreadList(std::size_t size) : m_sparse(size), m_dense(size) {}

    bool contains(std::uint32_t pc) const
    {
        // After a clear, m_sparse still holds old slots. A slot counts only if it lies below
        // m_count and m_dense names the same pc there, so stale entries do no harm.
        const std::uint32_t slot = m_sparse[pc];
        return slot < m_count && m_dense[slot] == pc;
    }
    void insert(std::uint32_t pc)
    {
        // Callers check contains first: inserting a pc twice would push m_count past the size of
        // m_dense.
        m_sparse[pc] = static_cast<std::uint32_t>(m_count);
        m_dense[m_count++] = pc;
    }
    void clear()
    {
        m_count = 0;
    }
    std::size_t size() const
    {
        return m_count;
    }
    std::uint32_t operator[](std::size_t i) const
    {
        return m_dense[i];
    }

private:
    std::vector<std::uint32_t> m_sparse;
    std::vector<std::uint32_t> m_dense;
    std::size_t m_count = 0;
};

class Machine {
public:
    Machine(const RegexProgram &program, std::size_t maxSteps)
        : m_program(program), m_current(program.code.size()), m_next(program.code.size()), m_maxSteps(maxSteps)
    {
        m_stack.reserve(64);
    }

    bool run(std::string_view text, RegexMode mode)
    {
        const auto *p = reinterpret_cast<const unsigned char *>(text.data());
        const auto *end = p + text.size();
        // Threads are started before anything is read, so an expression that accepts the empty
        // text can match at once.
        bool matched = addThread(m_current, 0);
        for (;;) {
            if (matched && mode == RegexMode::substring)
                return true;
            if (p == end || m_overBudget)
                break;
            char32_t c = 0;
            const std::size_t length = utf8::decode(p, end, c);
            if (length == 0)
                return false; // not UTF-8: cannot happen for text that came from a JSON value
            p += length;
            matched = false;
            m_next.clear();
            // Only threads waiting at a character set that holds c move on, to the instruction
            // after it. addThread stands left of the || because short-circuiting would otherwise
            // drop threads once a match is seen.
            for (std::size_t i = 0; i < m_current.size(); ++i) {
                const RegexInstruction &instruction = m_program.code[m_current[i]];
                if (instruction.op == RegexInstruction::Op::charSet && m_program.sets[instruction.x].contains(c))
                    matched = addThread(m_next, m_current[i] + 1) || matched;
            }
            // A search may begin at any position, so a fresh thread starts after each character.
            // Looking for b in "ab", the first thread dies on a and the one started here takes b.
            if (mode == RegexMode::substring)
                matched = addThread(m_next, 0) || matched;
            std::swap(m_current, m_next);
            if (m_current.size() == 0)
                return false;
        }
        return matched && !m_overBudget;
    }

    [[nodiscard]] std::size_t steps() const
    {
        // The count is raised before it is tested, so it ends one above the budget: with a budget
        // of 100, 101 is reported as 100.
        return std::min(m_steps, m_maxSteps);
    }
    [[nodiscard]] bool overBudget() const
    {
        return m_overBudget;
    }

private:
    // Adds the thread at `pc` and everything it reaches without reading; true when that
    // includes the match instruction.
    bool addThread(ThreadList &list, std::uint32_t pc)
    {
        bool matched = false;
        m_stack.push_back(pc);
        while (!m_stack.empty()) {
            const std::uint32_t at = m_stack.back();
            m_stack.pop_back();
            // Skipping instructions already in the list is what ends loops that read nothing.
            if (list.contains(at))
                continue;
            if (++m_steps > m_maxSteps) {
                m_overBudget = true;
                // The stack is shared by all calls and must be empty when one returns.
                m_stack.clear();
                return false;
            }
            list.insert(at);
            const RegexInstruction &instruction = m_program.code[at];
            switch (instruction.op) {
            case RegexInstruction::Op::jump:
                m_stack.push_back(instruction.x);
                break;
            case RegexInstruction::Op::split:
                m_stack.push_back(instruction.y);
                m_stack.push_back(instruction.x);
                break;
            case RegexInstruction::Op::match:
                matched = true;
                break;
            case RegexInstruction::Op::charSet:
                break;
            }
        }
        return matched;
    }

    const RegexProgram &m_program;
    ThreadList m_current;
    ThreadList m_next;
    std::vector<std::uint32_t> m_stack;
    std::size_t m_maxSteps;
    std::size_t m_steps = 0;
    bool m_overBudget = false;
};

} // namespace

bool regexMatches(const RegexProgram &program, std::string_view text, RegexMode mode, std::size_t maxSteps)
{
    return Machine(program, maxSteps).run(text, mode);
}

RegexRun runRegex(const RegexProgram &program, std::string_view text, RegexMode mode, std::size_t maxSteps)
{
    Machine machine(program, maxSteps);
    const bool matched = machine.run(text, mode);
    return RegexRun{matched, machine.steps(), machine.overBudget()};
}

} // namespace quorvel::query
