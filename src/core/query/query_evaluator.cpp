#include "core/query/query_evaluator.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/query/i_regexp.h"
#include "core/query/query_functions.h"
#include "core/query/query_parser.h"
#include "core/query/regex_matcher.h"
#include "core/query/value_comparison.h"

namespace quorvel::query {

namespace {

using Node = QueryResult::Node;
using Step = QueryResult::Step;

struct Stopped {
    QueryResult::Status status;
};

// A filter operand of value type: a value, or nothing (a missing node, a length() of a number).
class Operand {
public:
    Operand() = default;
    explicit Operand(const JsonValue *value) : m_ref(value) {}
    explicit Operand(JsonValue owned) : m_owned(std::move(owned)), m_isOwned(true) {}

    [[nodiscard]] const JsonValue *get() const
    {
        return m_isOwned ? &m_owned : m_ref;
    }

private:
    const JsonValue *m_ref = nullptr;
    JsonValue m_owned;
    bool m_isOwned = false;
};

// Normalized start and end of a slice over `length` elements (RFC 9535, section 2.3.4.2.2).
struct SliceBounds {
    std::int64_t lower;
    std::int64_t upper;
};

SliceBounds sliceBounds(const Selector &slice, std::int64_t length)
{
    const auto normalize = [length](std::int64_t i) { return i >= 0 ? i : length + i; };
    if (slice.step >= 0) {
        const std::int64_t start = slice.start ? normalize(*slice.start) : 0;
        const std::int64_t end = slice.end ? normalize(*slice.end) : length;
        return {std::clamp<std::int64_t>(start, 0, length), std::clamp<std::int64_t>(end, 0, length)};
    }
    const std::int64_t start = slice.start ? normalize(*slice.start) : length - 1;
    const std::int64_t end = slice.end ? normalize(*slice.end) : -length - 1;
    return {std::clamp<std::int64_t>(end, -1, length - 1), std::clamp<std::int64_t>(start, -1, length - 1)};
}

class Evaluator {
public:
    Evaluator(const JsonPathQuery &query, const JsonValue &root, const QueryOptions &options, QueryResult &result)
        : m_query(query), m_root(root), m_options(options), m_result(result)
    {
        if (!options.recordPaths)
            return;
        for (const Segment &segment : query.paths.front().segments) {
            for (const Selector &selector : segment.selectors) {
                if (selector.kind == Selector::Kind::name)
                    m_names.emplace(&selector, &result.names.emplace_back(selector.name));
            }
        }
    }

    std::vector<Node> run()
    {
        return evaluatePath(0, m_root, m_options.recordPaths);
    }

private:
    void tick()
    {
        spend(1);
        if ((++m_ticks & 0xFFF) == 0 && m_options.stop.stop_requested())
            throw Stopped{QueryResult::Status::cancelled};
    }

    void spend(std::size_t steps)
    {
        m_steps += steps;
        if (m_steps > m_options.maxSteps)
            throw Stopped{QueryResult::Status::tooMuchWork};
    }

    void countNodes(std::size_t nodes)
    {
        m_nodes += nodes;
        if (m_nodes > m_options.maxNodes)
            throw Stopped{QueryResult::Status::tooLarge};
    }

    // Counts the nodes inside each selected value, stopping as soon as the budget is spent.
    void countValues(const std::vector<Node> &nodes)
    {
        std::vector<const JsonValue *> pending;
        for (const Node &node : nodes) {
            pending.push_back(node.value);
            while (!pending.empty()) {
                const JsonValue *value = pending.back();
                pending.pop_back();
                tick();
                if (value->isArray()) {
                    countNodes(value->asArray().size());
                    for (const JsonValue &element : value->asArray())
                        if (element.isArray() || element.isObject())
                            pending.push_back(&element);
                } else if (value->isObject()) {
                    countNodes(value->asObject().size());
                    for (const JsonMember &member : value->asObject())
                        if (member.value.isArray() || member.value.isObject())
                            pending.push_back(&member.value);
                }
            }
        }
    }

public:
    void finish(const std::vector<Node> &nodes)
    {
        if (m_options.countValues)
            countValues(nodes);
    }

private:
    void emit(std::vector<Node> &out, const JsonValue &value, std::uint32_t parent, const std::string *name,
              std::size_t index, bool paths)
    {
        // The children a descendant walk lists to visit them are not selections (each visit
        // counts as a step there).
        if (!m_walking)
            countNodes(1);
        std::uint32_t step = 0;
        if (paths) {
            if (m_result.steps.size() >= std::numeric_limits<std::uint32_t>::max())
                throw Stopped{QueryResult::Status::tooLarge};
            m_result.steps.push_back(Step{parent, name, index});
            step = static_cast<std::uint32_t>(m_result.steps.size() - 1);
        }
        out.push_back(Node{&value, step});
    }

    std::vector<Node> evaluatePath(PathId id, const JsonValue &start, bool paths)
    {
        std::vector<Node> current{Node{&start, 0}};
        std::vector<Node> next;
        for (const Segment &segment : m_query.paths[id].segments) {
            next.clear();
            for (const Node &node : current) {
                if (segment.descendant)
                    applyDescendant(segment, node, next, paths);
                else
                    applySelectors(segment, node, next, paths);
            }
            std::swap(current, next);
            if (current.empty())
                break;
        }
        return current;
    }

    void applySelectors(const Segment &segment, const Node &node, std::vector<Node> &out, bool paths)
    {
        for (const Selector &selector : segment.selectors)
            applySelector(selector, node, out, paths);
    }

    // The node and every node below it in document order (parents before children, children
    // in order), each given the segment's selectors.
    void applyDescendant(const Segment &segment, const Node &node, std::vector<Node> &out, bool paths)
    {
        // "..*" selects exactly the children it visits next: take them from the output instead
        // of listing (and recording the steps of) every child twice.
        const bool childrenAreSelected =
            segment.selectors.size() == 1 && segment.selectors.front().kind == Selector::Kind::wildcard;
        std::vector<Node> pending{node};
        std::vector<Node> children;
        while (!pending.empty()) {
            const Node visit = pending.back();
            pending.pop_back();
            tick();
            const std::size_t selectedFrom = out.size();
            applySelectors(segment, visit, out, paths);
            if (childrenAreSelected) {
                pending.insert(pending.end(), out.rbegin(), out.rbegin() + (out.size() - selectedFrom));
                continue;
            }
            children.clear();
            Selector wildcard;
            m_walking = true;
            applySelector(wildcard, visit, children, paths);
            m_walking = false;
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }

    void applySelector(const Selector &selector, const Node &node, std::vector<Node> &out, bool paths)
    {
        const JsonValue &value = *node.value;
        switch (selector.kind) {
        case Selector::Kind::name:
            if (value.isObject()) {
                if (const JsonValue *child = value.asObject().find(selector.name))
                    emit(out, *child, node.step, paths ? m_names.at(&selector) : nullptr, 0, paths);
            }
            return;
        case Selector::Kind::index:
            if (value.isArray()) {
                const auto length = static_cast<std::int64_t>(value.asArray().size());
                const std::int64_t index = selector.index >= 0 ? selector.index : length + selector.index;
                if (index >= 0 && index < length)
                    emitElement(out, value, node, static_cast<std::size_t>(index), paths);
            }
            return;
        case Selector::Kind::wildcard:
            if (value.isArray()) {
                for (std::size_t i = 0; i < value.asArray().size(); ++i)
                    emitElement(out, value, node, i, paths);
            } else if (value.isObject()) {
                for (const JsonMember &member : value.asObject())
                    emit(out, member.value, node.step, &member.key, 0, paths);
            }
            return;
        case Selector::Kind::slice:
            applySlice(selector, node, out, paths);
            return;
        case Selector::Kind::filter:
            if (value.isArray()) {
                const JsonArray &elements = value.asArray();
                for (std::size_t i = 0; i < elements.size(); ++i) {
                    if (test(selector.filter, elements[i]))
                        emitElement(out, value, node, i, paths);
                }
            } else if (value.isObject()) {
                for (const JsonMember &member : value.asObject()) {
                    if (test(selector.filter, member.value))
                        emit(out, member.value, node.step, &member.key, 0, paths);
                }
            }
            return;
        }
    }

    void emitElement(std::vector<Node> &out, const JsonValue &array, const Node &node, std::size_t index, bool paths)
    {
        emit(out, array.asArray()[index], node.step, nullptr, index, paths);
    }

    void applySlice(const Selector &slice, const Node &node, std::vector<Node> &out, bool paths)
    {
        if (!node.value->isArray() || slice.step == 0)
            return;
        const auto length = static_cast<std::int64_t>(node.value->asArray().size());
        const SliceBounds bounds = sliceBounds(slice, length);
        if (slice.step > 0) {
            for (std::int64_t i = bounds.lower; i < bounds.upper; i += slice.step)
                emitElement(out, *node.value, node, static_cast<std::size_t>(i), paths);
        } else {
            for (std::int64_t i = bounds.upper; bounds.lower < i; i += slice.step)
                emitElement(out, *node.value, node, static_cast<std::size_t>(i), paths);
        }
    }

    // ----- filter expressions -----

    bool test(ExprId id, const JsonValue &current)
    {
        tick();
        const Expr &expr = m_query.exprs[id];
        switch (expr.kind) {
        case Expr::Kind::logicalOr:
            return std::ranges::any_of(expr.operands, [&](ExprId operand) { return test(operand, current); });
        case Expr::Kind::logicalAnd:
            return std::ranges::all_of(expr.operands, [&](ExprId operand) { return test(operand, current); });
        case Expr::Kind::logicalNot:
            return !test(expr.operands.front(), current);
        case Expr::Kind::comparison:
            return compare(expr, current);
        case Expr::Kind::query:
            return !evaluatePath(expr.path, pathStart(expr, current), false).empty();
        case Expr::Kind::function:
            return matchFunction(expr, current);
        case Expr::Kind::literal:
            break; // refused by the parser
        }
        return false;
    }

    const JsonValue &pathStart(const Expr &expr, const JsonValue &current) const
    {
        return m_query.paths[expr.path].fromRoot ? m_root : current;
    }

    bool compare(const Expr &expr, const JsonValue &current)
    {
        const Operand left = operand(expr.operands[0], current);
        const Operand right = operand(expr.operands[1], current);
        const JsonValue *a = left.get();
        const JsonValue *b = right.get();
        const auto equal = [&] { return a && b ? jsonEqual(*a, *b) : a == b; };
        const auto less = [](const JsonValue *x, const JsonValue *y) { return x && y && jsonLess(*x, *y); };
        switch (expr.op) {
        case ComparisonOp::equal:
            return equal();
        case ComparisonOp::notEqual:
            return !equal();
        case ComparisonOp::less:
            return less(a, b);
        case ComparisonOp::lessEqual:
            return less(a, b) || equal();
        case ComparisonOp::greater:
            return less(b, a);
        case ComparisonOp::greaterEqual:
            return less(b, a) || equal();
        }
        return false;
    }

    Operand operand(ExprId id, const JsonValue &current)
    {
        const Expr &expr = m_query.exprs[id];
        switch (expr.kind) {
        case Expr::Kind::literal:
            return Operand(&expr.literal);
        case Expr::Kind::query:
            return Operand(singularNode(m_query.paths[expr.path], current));
        case Expr::Kind::function:
            return valueFunction(expr, current);
        default:
            return Operand();
        }
    }

    // The one node of a singular query, without building node lists.
    const JsonValue *singularNode(const PathQuery &path, const JsonValue &current) const
    {
        const JsonValue *at = path.fromRoot ? &m_root : &current;
        for (const Segment &segment : path.segments) {
            const Selector &selector = segment.selectors.front();
            if (selector.kind == Selector::Kind::name) {
                at = at->isObject() ? at->asObject().find(selector.name) : nullptr;
            } else if (at->isArray()) {
                const auto length = static_cast<std::int64_t>(at->asArray().size());
                const std::int64_t index = selector.index >= 0 ? selector.index : length + selector.index;
                at = index >= 0 && index < length ? &at->asArray()[static_cast<std::size_t>(index)] : nullptr;
            } else {
                at = nullptr;
            }
            if (!at)
                return nullptr;
        }
        return at;
    }

    std::vector<Node> nodesArgument(ExprId id, const JsonValue &current)
    {
        const Expr &expr = m_query.exprs[id];
        return evaluatePath(expr.path, pathStart(expr, current), false);
    }

    Operand valueFunction(const Expr &expr, const JsonValue &current)
    {
        switch (expr.function) {
        case FunctionId::length: {
            const Operand argument = operand(expr.operands[0], current);
            if (!argument.get())
                return Operand();
            const auto length = valueLength(*argument.get());
            return length ? Operand(JsonValue(static_cast<std::int64_t>(*length))) : Operand();
        }
        case FunctionId::count:
            return Operand(JsonValue(static_cast<std::int64_t>(nodesArgument(expr.operands[0], current).size())));
        case FunctionId::value: {
            const std::vector<Node> nodes = nodesArgument(expr.operands[0], current);
            return nodes.size() == 1 ? Operand(nodes.front().value) : Operand();
        }
        default:
            return Operand();
        }
    }

    bool matchFunction(const Expr &expr, const JsonValue &current)
    {
        const Operand text = operand(expr.operands[0], current);
        if (!text.get() || !text.get()->isString())
            return false;
        const RegexProgram *program = nullptr;
        if (expr.patternCompiled) {
            program = expr.pattern.get();
        } else {
            const Operand pattern = operand(expr.operands[1], current);
            if (!pattern.get() || !pattern.get()->isString())
                return false;
            program = cachedPattern(pattern.get()->asString());
        }
        if (!program)
            return false;
        // The steps come out of the query's budget: many small texts cost as much as one large.
        const std::size_t left = m_options.maxSteps - std::min(m_steps, m_options.maxSteps);
        const RegexRun run = runRegex(*program, text.get()->asString(),
                                      expr.function == FunctionId::match ? RegexMode::whole : RegexMode::substring,
                                      left);
        if (run.overBudget)
            throw Stopped{QueryResult::Status::tooMuchWork};
        spend(run.steps);
        return run.matched;
    }

    // Patterns taken from the document are compiled once per distinct text.
    const RegexProgram *cachedPattern(const std::string &pattern)
    {
        constexpr std::size_t kCacheSize = 256;
        if (const auto found = m_patterns.find(pattern); found != m_patterns.end())
            return found->second.get();
        if (m_patterns.size() >= kCacheSize)
            m_patterns.clear();
        auto program = compileIRegexp(pattern);
        auto stored = program ? std::make_unique<RegexProgram>(std::move(*program)) : nullptr;
        return m_patterns.emplace(pattern, std::move(stored)).first->second.get();
    }

    const JsonPathQuery &m_query;
    const JsonValue &m_root;
    const QueryOptions &m_options;
    QueryResult &m_result;
    std::size_t m_ticks = 0;
    std::size_t m_steps = 0;
    std::size_t m_nodes = 0;
    bool m_walking = false;
    std::unordered_map<std::string, std::unique_ptr<RegexProgram>> m_patterns;
    std::unordered_map<const Selector *, const std::string *> m_names; // the result's copies
};

} // namespace

QueryResult evaluateJsonPath(const JsonPathQuery &query, const JsonValue &root, const QueryOptions &options)
{
    QueryResult result;
    try {
        Evaluator evaluator(query, root, options, result);
        result.nodes = evaluator.run();
        evaluator.finish(result.nodes);
    } catch (const Stopped &stopped) {
        result.status = stopped.status;
        result.nodes.clear();
        result.steps.resize(1);
    }
    return result;
}

std::string budgetMessage(QueryResult::Status status, const QueryOptions &options)
{
    const auto grouped = [](std::size_t n) {
        std::string digits = std::to_string(n);
        for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
            digits.insert(static_cast<std::size_t>(at), ",");
        return digits;
    };
    switch (status) {
    case QueryResult::Status::tooLarge:
        return "the query selects more than " + grouped(options.maxNodes) + " nodes: narrow it";
    case QueryResult::Status::tooMuchWork:
        return "the query does more than " + grouped(options.maxSteps) + " steps: narrow it";
    default:
        return {};
    }
}

QueryResult queryJson(std::string_view query, const JsonValue &root, const QueryOptions &options)
{
    return evaluateJsonPath(parseJsonPath(query), root, options);
}

} // namespace quorvel::query
