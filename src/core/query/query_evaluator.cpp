/*
 * Runs a parsed JSONPath query over a value tree or an indexed text, with one evaluator template
 * for both. Each segment turns the current list of nodes into the next one, and filters run nested
 * queries from the node under test through the same functions. Steps, nodes and cancellation are
 * checked along the way; a limit that is hit throws Stopped, which evaluateOver() turns into a
 * status with no nodes. When paths are recorded, each selected node refers to a step that links to
 * its parent's step, and the names are kept alive by the document or by the result.
 */
#include "core/query/query_evaluator.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/query/i_regexp.h"
#include "core/query/index_document.h"
#include "core/query/query_functions.h"
#include "core/query/query_parser.h"
#include "core/query/regex_matcher.h"
#include "core/query/value_comparison.h"
#include "core/query/value_document.h"

namespace quorvel::query {

namespace {

// Thrown from any depth of the evaluation to abandon it, and caught in evaluateOver().
struct Stopped {
    QueryResult::Status status;
};

// Normalized start and end of a slice over `length` elements (RFC 9535, section 2.3.4.2.2).
struct SliceBounds {
    // Included when the step is positive, excluded when it is negative.
    std::int64_t lower;
    // Excluded when the step is positive, and the first index taken when it is negative.
    std::int64_t upper;
};

SliceBounds sliceBounds(const Selector &slice, std::int64_t length)
{
    // With length 5, -2 becomes 3 and -7 becomes -2; what is still out of range is clamped below.
    const auto normalize = [length](std::int64_t i) { return i >= 0 ? i : length + i; };
    if (slice.step >= 0) {
        const std::int64_t start = slice.start ? normalize(*slice.start) : 0;
        const std::int64_t end = slice.end ? normalize(*slice.end) : length;
        return {std::clamp<std::int64_t>(start, 0, length), std::clamp<std::int64_t>(end, 0, length)};
    }
    // The default end lies below every index and is clamped to -1, so that element 0 is included.
    // For length 5 and step -1 without bounds, the end is -6 and the start 4, which gives lower -1
    // and upper 4. A written end of -1 means index 4 instead, so the default cannot be expressed
    // as -1 before normalizing.
    const std::int64_t start = slice.start ? normalize(*slice.start) : length - 1;
    const std::int64_t end = slice.end ? normalize(*slice.end) : -length - 1;
    return {std::clamp<std::int64_t>(end, -1, length - 1), std::clamp<std::int64_t>(start, -1, length - 1)};
}

// The evaluation over a Document (value_document.h, index_document.h): Ref names a node.
template <class Document>
class Evaluator {
public:
    using Ref = typename Document::Ref;
    using Result = BasicQueryResult<Ref>;
    using Node = typename Result::Node;
    using Operand = typename Document::Operand;

    Evaluator(const JsonPathQuery &query, const Document &document, const QueryOptions &options, Result &result)
        : m_query(query), m_document(document), m_options(options), m_result(result)
    {
        // Names of the main query's selectors are copied into the result, because recorded steps
        // point to them and the query may be gone before the result is. Nested filter queries run
        // without paths and need no copies. The views stored here rely on strings in result.names
        // staying in place as more are added.
        if (!options.recordPaths)
            return;
        for (const Segment &segment : query.paths.front().segments) {
            for (const Selector &selector : segment.selectors) {
                if (selector.kind == Selector::Kind::name)
                    m_names.emplace(&selector, result.names.emplace_back(selector.name));
            }
        }
    }

    std::vector<Node> run()
    {
        return evaluatePath(0, m_document.root(), m_options.recordPaths);
    }

    // To be called after run() with its nodes. Counting the values draws on the same step and node
    // budgets, so a query that ran to its end can still be stopped here.
    void finish(const std::vector<Node> &nodes)
    {
        if (m_options.countValues)
            countValues(nodes);
    }

private:
    void tick()
    {
        // One step for the visit itself, plus the long child walks the document has made since the
        // previous tick.
        spend(1 + m_document.takeWalked());
        // The stop token is looked at once in 4096 ticks, which keeps the check cheap in a loop
        // this hot.
        if ((++m_ticks & 0xFFF) == 0 && m_options.stop.stop_requested())
            throw Stopped{QueryResult::Status::cancelled};
    }

    void spend(std::size_t steps)
    {
        m_steps += steps;
        // Reaching the limit exactly is still allowed; the step after it stops the query.
        if (m_steps > m_options.maxSteps)
            throw Stopped{QueryResult::Status::tooMuchWork};
    }

    void countNodes(std::size_t nodes)
    {
        // The total covers results, intermediate nodes of each segment, nodes selected inside
        // filters and, with countValues, the content of the results.
        m_nodes += nodes;
        if (m_nodes > m_options.maxNodes)
            throw Stopped{QueryResult::Status::tooLarge};
    }

    // Counts the nodes inside each selected value, stopping as soon as the budget is spent.
    void countValues(const std::vector<Node> &nodes)
    {
        // Empty again after each node, so one buffer serves them all. A value selected twice, or
        // lying inside another selected one, is counted again.
        std::vector<Ref> pending;
        for (const Node &node : nodes) {
            pending.push_back(node.value);
            while (!pending.empty()) {
                const Ref value = pending.back();
                pending.pop_back();
                tick();
                if (!m_document.isContainer(value))
                    continue;
                std::size_t children = 0;
                m_document.forEachChild(value, [&](Ref child) {
                    ++children;
                    // Scalars are already counted as children and have nothing below them, so they
                    // are not queued.
                    if (m_document.isContainer(child))
                        pending.push_back(child);
                });
                countNodes(children);
            }
        }
    }

    // `name` for a member, else `index`.
    void emit(std::vector<Node> &out, Ref value, std::uint32_t parent, std::string_view name, bool member,
              std::size_t index, bool paths)
    {
        // The children a descendant walk lists to visit them are not selections (each visit
        // counts as a step there).
        if (!m_walking)
            countNodes(1);
        // Stays 0 when no paths are recorded; nothing reads a place from such a node.
        std::uint32_t step = 0;
        if (paths) {
            // Checked before the push because steps refer to each other by 32-bit index.
            if (m_result.steps.size() >= std::numeric_limits<std::uint32_t>::max())
                throw Stopped{QueryResult::Status::tooLarge};
            QueryStep added{parent, 0, nullptr, index};
            if (member) {
                // Such a name may live in a scratch buffer that the walk overwrites at the next
                // member, so the step must point to a copy in the result.
                if (!m_document.holdsName(name))
                    name = m_result.names.emplace_back(name);
                added.name = name.data();
                added.nameSize = static_cast<std::uint32_t>(name.size());
            }
            m_result.steps.push_back(added);
            step = static_cast<std::uint32_t>(m_result.steps.size() - 1);
        }
        out.push_back(Node{value, step});
    }

    void emitElement(std::vector<Node> &out, Ref element, const Node &node, std::size_t index, bool paths)
    {
        emit(out, element, node.step, {}, false, index, paths);
    }

    void emitMember(std::vector<Node> &out, Ref value, const Node &node, std::string_view name, bool paths)
    {
        emit(out, value, node.step, name, true, 0, paths);
    }

    // Applies the segments in turn, current holding the input and next the output of each. Results
    // keep the order of the input nodes, and duplicates are kept as well. Filter queries pass
    // paths as false, so they add nothing to the result's steps.
    std::vector<Node> evaluatePath(PathId id, Ref start, bool paths)
    {
        std::vector<Node> current{Node{start, 0}};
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
            // No later segment can select anything from an empty list.
            if (current.empty())
                break;
        }
        return current;
    }

    void applySelectors(const Segment &segment, const Node &node, std::vector<Node> &out, bool paths)
    {
        // Selectors are applied in their written order, so a node matched by two of them appears
        // twice in the output.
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
        // An explicit stack, so that the depth of the document does not use up the call stack.
        // Children are pushed in reverse, which leaves the first child on top to be visited next,
        // along with everything below it, before its siblings.
        std::vector<Node> pending{node};
        std::vector<Node> children;
        while (!pending.empty()) {
            const Node visit = pending.back();
            pending.pop_back();
            tick();
            const std::size_t selectedFrom = out.size();
            applySelectors(segment, visit, out, paths);
            if (childrenAreSelected) {
                // Pushes what this visit just added, last one first. If out grew from 3 to 5
                // nodes, out[4] is pushed and then out[3], which is visited next.
                pending.insert(pending.end(), out.rbegin(), out.rbegin() + (out.size() - selectedFrom));
                continue;
            }
            children.clear();
            if (!paths) {
                // Without paths the walk needs no names, which an index reads from the text.
                if (m_document.isContainer(visit.value))
                    m_document.forEachChild(visit.value, [&children](Ref child) { children.push_back(Node{child, 0}); });
            } else {
                // A default Selector is a wildcard. Going through applySelector() records a step
                // for each child, which the nodes selected further down need as their parent;
                // m_walking keeps these children out of the node budget.
                Selector wildcard;
                m_walking = true;
                applySelector(wildcard, visit, children, paths);
                m_walking = false;
            }
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }

    void applySelector(const Selector &selector, const Node &node, std::vector<Node> &out, bool paths)
    {
        const Ref value = node.value;
        switch (selector.kind) {
        case Selector::Kind::name:
            if (m_document.isObject(value)) {
                // The lookup in m_names goes by the selector's address and finds main-query
                // selectors, the ones evaluated with paths. The query must therefore not be moved
                // or copied while it runs.
                if (const Ref child = m_document.member(value, selector.name); child != Document::kNone)
                    emitMember(out, child, node, paths ? m_names.at(&selector) : std::string_view(), paths);
            }
            return;
        case Selector::Kind::index:
            if (m_document.isArray(value)) {
                if (const Ref child = m_document.element(value, selector.index); child != Document::kNone) {
                    // The length is needed only to write a negative index as a place, and getting
                    // it may cost a walk. With length 5, -2 is recorded as 3; the element was
                    // found, so the sum cannot be negative.
                    const auto length = static_cast<std::int64_t>(paths && selector.index < 0 ? m_document.size(value) : 0);
                    const std::int64_t index = selector.index >= 0 ? selector.index : length + selector.index;
                    emitElement(out, child, node, static_cast<std::size_t>(index), paths);
                }
            }
            return;
        case Selector::Kind::wildcard:
            if (m_document.isArray(value)) {
                m_document.forEachElement(
                    value, [&](Ref child, std::size_t i) { emitElement(out, child, node, i, paths); });
            } else if (m_document.isObject(value)) {
                forEachMember(value, paths,
                              [&](Ref child, std::string_view name) { emitMember(out, child, node, name, paths); });
            }
            return;
        case Selector::Kind::slice:
            applySlice(selector, node, out, paths);
            return;
        case Selector::Kind::filter:
            if (m_document.isArray(value)) {
                m_document.forEachElement(value, [&](Ref child, std::size_t i) {
                    // The child becomes the current node (@) of the filter, while $ inside it
                    // still means the document's root.
                    if (test(selector.filter, child))
                        emitElement(out, child, node, i, paths);
                });
            } else if (m_document.isObject(value)) {
                forEachMember(value, paths, [&](Ref child, std::string_view name) {
                    if (test(selector.filter, child))
                        emitMember(out, child, node, name, paths);
                });
            }
            return;
        }
    }

    // The members of an object, named only when paths are recorded: an index reads names from the text.
    template <class Use>
    void forEachMember(Ref object, bool paths, Use &&use) const
    {
        if (paths)
            m_document.forEachMember(object, use);
        else
            m_document.forEachChild(object, [&use](Ref child) { use(child, std::string_view()); });
    }

    void applySlice(const Selector &slice, const Node &node, std::vector<Node> &out, bool paths)
    {
        // A step of 0 would not advance the loops below, so it selects nothing.
        if (!m_document.isArray(node.value) || slice.step == 0)
            return;
        // Listed once up front, because looking up each index separately could walk the siblings
        // from the start every time.
        const auto elements = m_document.elements(node.value);
        const auto length = static_cast<std::int64_t>(elements.size());
        const SliceBounds bounds = sliceBounds(slice, length);
        if (slice.step > 0) {
            for (std::int64_t i = bounds.lower; i < bounds.upper; i += slice.step)
                emitElement(out, elements[static_cast<std::size_t>(i)], node, static_cast<std::size_t>(i), paths);
        } else {
            // For [4:1:-2] over five elements, lower is 1 and upper 4: the loop takes 4 and 2, and
            // stops at 0.
            for (std::int64_t i = bounds.upper; bounds.lower < i; i += slice.step)
                emitElement(out, elements[static_cast<std::size_t>(i)], node, static_cast<std::size_t>(i), paths);
        }
    }

    // ----- filter expressions -----

    bool test(ExprId id, Ref current)
    {
        // Each expression tested costs a step, so a filter with many parts uses up the budget
        // faster. This tick also collects the walks made by operands evaluated before it.
        tick();
        const Expr &expr = m_query.exprs[id];
        switch (expr.kind) {
        case Expr::Kind::logicalOr:
            // Stops at the first operand that holds, as the next case stops at the first that
            // fails; the remaining operands cost no steps.
            return std::ranges::any_of(expr.operands, [&](ExprId operand) { return test(operand, current); });
        case Expr::Kind::logicalAnd:
            return std::ranges::all_of(expr.operands, [&](ExprId operand) { return test(operand, current); });
        case Expr::Kind::logicalNot:
            return !test(expr.operands.front(), current);
        case Expr::Kind::comparison:
            return compare(expr, current);
        case Expr::Kind::query:
            // A test for existence: a selected node counts even if its value is false or null.
            return !evaluatePath(expr.path, pathStart(expr, current), false).empty();
        case Expr::Kind::function:
            return matchFunction(expr, current);
        case Expr::Kind::literal:
            break; // refused by the parser
        }
        return false;
    }

    Ref pathStart(const Expr &expr, Ref current) const
    {
        return m_query.paths[expr.path].fromRoot ? m_document.root() : current;
    }

    bool equal(const Operand &a, const Operand &b) const
    {
        // Two values are compared directly and two containers are compared by the document. Apart
        // from these, equality needs nothing on both sides, so two missing members are equal, and
        // a missing one differs from null.
        if (a.get() && b.get())
            return jsonEqual(*a.get(), *b.get());
        if (a.isContainer() && b.isContainer())
            return m_document.equalContainers(a.containerNode(), b.containerNode());
        return a.isNothing() && b.isNothing();
    }

    static bool less(const Operand &a, const Operand &b)
    {
        // Without a value on both sides there is no order, and the answer is false in either
        // direction.
        return a.get() && b.get() && jsonLess(*a.get(), *b.get());
    }

    bool compare(const Expr &expr, Ref current)
    {
        const Operand left = operand(expr.operands[0], current);
        const Operand right = operand(expr.operands[1], current);
        switch (expr.op) {
        case ComparisonOp::equal:
            return equal(left, right);
        case ComparisonOp::notEqual:
            return !equal(left, right);
        case ComparisonOp::less:
            return less(left, right);
        case ComparisonOp::lessEqual:
            // Equality is tested separately because less() is false for operands that have no
            // order. With both @.a and @.b missing, @.a <= @.b is true through equal(), while @.a
            // < @.b is false.
            return less(left, right) || equal(left, right);
        case ComparisonOp::greater:
            // Greater is less with the sides swapped; negating less() would make unordered
            // operands compare as greater.
            return less(right, left);
        case ComparisonOp::greaterEqual:
            return less(right, left) || equal(left, right);
        }
        return false;
    }

    Operand operand(ExprId id, Ref current)
    {
        const Expr &expr = m_query.exprs[id];
        switch (expr.kind) {
        case Expr::Kind::literal:
            return Operand(&expr.literal);
        case Expr::Kind::query: {
            const Ref node = singularNode(m_query.paths[expr.path], current);
            // A missing node gives an empty operand, which is distinct from a JSON null.
            return node == Document::kNone ? Operand() : m_document.operand(node);
        }
        case Expr::Kind::function:
            return valueFunction(expr, current);
        default:
            return Operand();
        }
    }

    // The one node of a singular query, without building node lists.
    Ref singularNode(const PathQuery &path, Ref current) const
    {
        // Relies on the query being singular: every segment must have one selector, a name or an
        // index, since front() is read unchecked and whatever is not a name is taken as an index.
        // The walk ends at the first step that finds nothing.
        Ref at = path.fromRoot ? m_document.root() : current;
        for (const Segment &segment : path.segments) {
            const Selector &selector = segment.selectors.front();
            if (selector.kind == Selector::Kind::name)
                at = m_document.isObject(at) ? m_document.member(at, selector.name) : Document::kNone;
            else
                at = m_document.isArray(at) ? m_document.element(at, selector.index) : Document::kNone;
            if (at == Document::kNone)
                return at;
        }
        return at;
    }

    std::vector<Node> nodesArgument(ExprId id, Ref current)
    {
        // The argument has to be a query expression, because its path is used without looking at
        // its kind.
        const Expr &expr = m_query.exprs[id];
        return evaluatePath(expr.path, pathStart(expr, current), false);
    }

    Operand valueFunction(const Expr &expr, Ref current)
    {
        switch (expr.function) {
        case FunctionId::length: {
            const Operand argument = operand(expr.operands[0], current);
            // An operand held as a container has no decoded value, so its children are counted
            // through the document; other values go to valueLength(), and one without a length
            // gives nothing.
            if (argument.isContainer())
                return Operand(JsonValue(static_cast<std::int64_t>(m_document.size(argument.containerNode()))));
            if (!argument.get())
                return Operand();
            const auto length = valueLength(*argument.get());
            return length ? Operand(JsonValue(static_cast<std::int64_t>(*length))) : Operand();
        }
        case FunctionId::count:
            return Operand(JsonValue(static_cast<std::int64_t>(nodesArgument(expr.operands[0], current).size())));
        case FunctionId::value: {
            const std::vector<Node> nodes = nodesArgument(expr.operands[0], current);
            // Nothing unless exactly one node was selected, so value() of an empty or ambiguous
            // query equals a missing member.
            return nodes.size() == 1 ? m_document.operand(nodes.front().value) : Operand();
        }
        default:
            return Operand();
        }
    }

    bool matchFunction(const Expr &expr, Ref current)
    {
        const Operand text = operand(expr.operands[0], current);
        // A missing text or one that is not a string does not match, and this is no error.
        if (!text.get() || !text.get()->isString())
            return false;
        const RegexProgram *program = nullptr;
        // A literal pattern that was compiled but is not valid has a null program and ends below
        // as no match.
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
        // Charged after the run, so that the next match gets a smaller allowance.
        spend(run.steps);
        return run.matched;
    }

    // Patterns taken from the document are compiled once per distinct text.
    const RegexProgram *cachedPattern(const std::string &pattern)
    {
        constexpr std::size_t kCacheSize = 256;
        if (const auto found = m_patterns.find(pattern); found != m_patterns.end())
            return found->second.get();
        // Emptying the full cache bounds its memory without tracking use. It also frees the
        // programs handed out before, so a returned pointer must be used before the next call, as
        // matchFunction() does.
        if (m_patterns.size() >= kCacheSize)
            m_patterns.clear();
        auto program = compileIRegexp(pattern);
        // A pattern that does not compile is stored as null, so that meeting it again costs a
        // lookup instead of another compilation.
        auto stored = program ? std::make_unique<RegexProgram>(std::move(*program)) : nullptr;
        return m_patterns.emplace(pattern, std::move(stored)).first->second.get();
    }

    const JsonPathQuery &m_query;
    const Document &m_document;
    const QueryOptions &m_options;
    Result &m_result;
    // Calls of tick(), which pace the check for cancellation; m_steps is the cost and may grow
    // faster.
    std::size_t m_ticks = 0;
    std::size_t m_steps = 0;
    std::size_t m_nodes = 0;
    // Set while applyDescendant() lists children just to visit them, which makes emit() skip the
    // node count.
    bool m_walking = false;
    std::unordered_map<std::string, std::unique_ptr<RegexProgram>> m_patterns;
    // Keyed by the selector's address, with views into the result's names.
    std::unordered_map<const Selector *, std::string_view> m_names; // the result's copies
};

template <class Document>
BasicQueryResult<typename Document::Ref> evaluateOver(const JsonPathQuery &query, const Document &document,
                                                      const QueryOptions &options)
{
    BasicQueryResult<typename Document::Ref> result;
    try {
        Evaluator<Document> evaluator(query, document, options, result);
        result.nodes = evaluator.run();
        evaluator.finish(result.nodes);
    } catch (const Stopped &stopped) {
        result.status = stopped.status;
        // A stopped query gives no partial selection. The first step stays as the root's place,
        // the parent index 0 that first-level steps refer to.
        result.nodes.clear();
        result.steps.resize(1);
    }
    return result;
}

} // namespace

QueryResult evaluateJsonPath(const JsonPathQuery &query, const JsonValue &root, const QueryOptions &options)
{
    return evaluateOver(query, ValueDocument(root), options);
}

// Nodes in the result are ids of this index, and step names without escapes point into its text,
// so both must outlive the result.
IndexQueryResult evaluateJsonPath(const JsonPathQuery &query, const tree::JsonIndex &index, const QueryOptions &options)
{
    return evaluateOver(query, IndexDocument(index), options);
}

std::string budgetMessage(QueryResult::Status status, const QueryOptions &options)
{
    const auto grouped = [](std::size_t n) {
        std::string digits = std::to_string(n);
        // Works from the right, so that an insertion does not shift the places still to come:
        // 1234567 becomes 1234,567 and then 1,234,567. Numbers of up to three digits stay as they
        // are.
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
    // The parsed query is a temporary that is gone when this returns, so nothing in the result may
    // point into it.
    return evaluateJsonPath(parseJsonPath(query), root, options);
}

} // namespace quorvel::query
