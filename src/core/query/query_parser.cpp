/*
 * Parses a JSONPath query by recursive descent and enforces the typing rules of filters as it
 * goes. A path is read segment by segment; a filter inside brackets descends through "||", "&&",
 * "!" and comparison to a primary, which may itself be a query and so lead back to segments. Paths
 * and expressions are kept in two flat lists of the result and refer to each other by index,
 * because both lists grow during the recursion. The parsing methods share one token position and
 * leave it on the first token they did not consume. The first error ends the parse with a
 * QueryError carrying a column.
 */
#include "core/query/query_parser.h"

#include <string>
#include <utility>
#include <vector>

#include "core/json/json_number.h"
#include "core/limits.h"
#include "core/query/i_regexp.h"
#include "core/query/query_error.h"
#include "core/query/query_functions.h"
#include "core/query/query_lexer.h"

namespace quorvel::query {

namespace {

// The largest magnitude of an index or slice bound: integers JSON numbers hold exactly.
constexpr std::int64_t kMaxExactInteger = (std::int64_t{1} << 53) - 1;

// Names a token for error messages. The switch has no default, so a compiler that warns about
// unhandled enumerators points here when a TokenKind is added.
std::string describe(const Token &token)
{
    switch (token.kind) {
    case TokenKind::end:
        return "end of query";
    case TokenKind::string:
        return "string";
    case TokenKind::number:
        return "number " + token.text;
    case TokenKind::name:
        return "'" + token.text + "'";
    case TokenKind::root:
        return "'$'";
    case TokenKind::current:
        return "'@'";
    case TokenKind::dot:
        return "'.'";
    case TokenKind::dotDot:
        return "'..'";
    case TokenKind::openBracket:
        return "'['";
    case TokenKind::closeBracket:
        return "']'";
    case TokenKind::openParen:
        return "'('";
    case TokenKind::closeParen:
        return "')'";
    case TokenKind::comma:
        return "','";
    case TokenKind::colon:
        return "':'";
    case TokenKind::question:
        return "'?'";
    case TokenKind::star:
        return "'*'";
    case TokenKind::bang:
        return "'!'";
    case TokenKind::andOp:
        return "'&&'";
    case TokenKind::orOp:
        return "'||'";
    case TokenKind::equal:
        return "'=='";
    case TokenKind::notEqual:
        return "'!='";
    case TokenKind::less:
        return "'<'";
    case TokenKind::lessEqual:
        return "'<='";
    case TokenKind::greater:
        return "'>'";
    case TokenKind::greaterEqual:
        return "'>='";
    }
    return "token";
}

// An empty result tells parseUnary() that no comparison follows and the operand stands alone.
std::optional<ComparisonOp> comparisonOf(TokenKind kind)
{
    switch (kind) {
    case TokenKind::equal:
        return ComparisonOp::equal;
    case TokenKind::notEqual:
        return ComparisonOp::notEqual;
    case TokenKind::less:
        return ComparisonOp::less;
    case TokenKind::lessEqual:
        return ComparisonOp::lessEqual;
    case TokenKind::greater:
        return ComparisonOp::greater;
    case TokenKind::greaterEqual:
        return ComparisonOp::greaterEqual;
    default:
        return std::nullopt;
    }
}

std::string argumentsText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

class Parser {
public:
    // The whole query is tokenized before any grammar is checked, so a bad string near the end is
    // reported ahead of a grammar error near the start. The parser keeps a view of the query for
    // columns, so the text must outlive it.
    explicit Parser(std::string_view query) : m_query(query), m_tokens(tokenizeQuery(query)) {}

    // May be called once, since the result is moved out at the end. Path 0 is the main query;
    // queries found in filters get the following ids.
    JsonPathQuery run()
    {
        const Token &first = token();
        if (first.spaceBefore)
            fail("blank space before the query", 0);
        if (first.kind != TokenKind::root)
            failAt("query must start with '$'", first);
        next();
        m_result.paths.emplace_back();
        parseSegments(0, 0);
        // parseSegments() returns quietly at any token that starts no segment, so leftovers such
        // as the "a" in "$a" are caught here.
        if (token().kind != TokenKind::end)
            failAt("unexpected " + describe(token()), token());
        // Steps back from the end to the first trailing blank so that the error points there. For
        // "$.a" followed by two blanks the end is at offset 5, the loop stops at 3, and column 4
        // is reported.
        if (token().spaceBefore) {
            std::size_t blank = token().offset;
            while (blank > 0 && std::string_view(" \t\n\r").find(m_query[blank - 1]) != std::string_view::npos)
                --blank;
            fail("blank space after the query", blank);
        }
        return std::move(m_result);
    }

private:
    // A parenthesis creates no expression of its own; its inner id is passed on. The flag keeps
    // the fact that it was there, which parseUnary() needs to reject "(@.a) == 1", where the inner
    // query alone would be comparable.
    struct Primary {
        ExprId id;
        bool parenthesized;
    };

    [[noreturn]] void fail(const std::string &message, std::size_t offset) const
    {
        throw QueryError(message, queryColumn(m_query, offset));
    }
    [[noreturn]] void failAt(const std::string &message, const Token &at) const
    {
        fail(message, at.offset);
    }
    // For errors found after an expression was parsed, when its first token is no longer at hand;
    // the column was stored in the expression for this.
    [[noreturn]] void failAt(const std::string &message, ExprId expr) const
    {
        throw QueryError(message, m_result.exprs[expr].column);
    }

    // Looking past the end gives the end token again. The token list holds at least that token, so
    // the subtraction cannot wrap.
    const Token &token(std::size_t ahead = 0) const
    {
        return m_tokens[std::min(m_index + ahead, m_tokens.size() - 1)];
    }
    // Returns the token being consumed, not the one after it, and stays put on the end token.
    const Token &next()
    {
        const Token &current = token();
        if (m_index + 1 < m_tokens.size())
            ++m_index;
        return current;
    }
    void expect(TokenKind kind, const std::string &what)
    {
        if (token().kind != kind)
            failAt("expected " + what + ", found " + describe(token()), token());
        next();
    }
    // Must be called before each construct that can recurse: brackets, parentheses, embedded
    // queries and function calls. Their callers pass depth + 1 on, which bounds the call stack
    // however deeply the query is nested.
    void enter(std::size_t depth, const Token &at) const
    {
        if (depth > kMaxQueryNestingDepth)
            failAt("query nested too deeply", at);
    }
    std::size_t columnOf(const Token &at) const
    {
        return queryColumn(m_query, at.offset);
    }

    // Operands are added before the expression that refers to them, so an operand's id is smaller
    // than its parent's. Adding may move the list: ids stay valid, references into it do not.
    ExprId addExpr(Expr expr)
    {
        m_result.exprs.push_back(std::move(expr));
        return static_cast<ExprId>(m_result.exprs.size() - 1);
    }

    // Segments after "$" or "@" of m_result.paths[path].
    void parseSegments(PathId path, std::size_t depth)
    {
        for (;;) {
            const Token &start = token();
            Segment segment;
            if (start.kind == TokenKind::dot) {
                next();
                // Blanks may come before a segment but not after its dots: "$ .a" is accepted, "$.
                // a" is not.
                const Token &member = token();
                if (member.spaceBefore || (member.kind != TokenKind::name && member.kind != TokenKind::star))
                    failAt("expected a member name or '*' after '.'", member);
                segment.selectors.push_back(shorthandSelector(next()));
            } else if (start.kind == TokenKind::dotDot) {
                next();
                segment.descendant = true;
                const Token &member = token();
                if (member.spaceBefore || (member.kind != TokenKind::name && member.kind != TokenKind::star &&
                                           member.kind != TokenKind::openBracket))
                    failAt("expected a member name, '*' or '[' after '..'", member);
                if (member.kind == TokenKind::openBracket)
                    segment.selectors = parseBracketed(depth);
                else
                    segment.selectors.push_back(shorthandSelector(next()));
            } else if (start.kind == TokenKind::openBracket) {
                segment.selectors = parseBracketed(depth);
            } else {
                return;
            }
            // The path is looked up by id only now, because a filter inside the brackets may have
            // appended paths and moved the list while the segment was being read.
            m_result.paths[path].segments.push_back(std::move(segment));
        }
    }

    static Selector shorthandSelector(const Token &member)
    {
        // For "*" the selector is returned as constructed, so the default kind of Selector has to
        // be the wildcard. parseSelector() relies on the same default.
        Selector selector;
        if (member.kind == TokenKind::name) {
            selector.kind = Selector::Kind::name;
            selector.name = member.text;
        }
        return selector;
    }

    // Reads at least one selector. "[]" and a trailing comma both fail in parseSelector(), which
    // finds "]" where a selector must start.
    std::vector<Selector> parseBracketed(std::size_t depth)
    {
        enter(depth + 1, token());
        next(); // [
        std::vector<Selector> selectors;
        for (;;) {
            selectors.push_back(parseSelector(depth + 1));
            if (token().kind == TokenKind::comma) {
                next();
                continue;
            }
            if (token().kind != TokenKind::closeBracket)
                failAt("expected ',' or ']', found " + describe(token()), token());
            next();
            return selectors;
        }
    }

    Selector parseSelector(std::size_t depth)
    {
        const Token &start = token();
        Selector selector;
        switch (start.kind) {
        case TokenKind::string:
            selector.kind = Selector::Kind::name;
            selector.name = next().text;
            return selector;
        case TokenKind::star:
            next();
            return selector;
        case TokenKind::question: {
            next();
            selector.kind = Selector::Kind::filter;
            selector.filter = parseLogical(depth);
            // parseLogical() lets a lone literal or value function through for the sake of
            // function arguments, so a whole filter has to be checked here: "[?1]" is refused.
            requireLogical(selector.filter);
            return selector;
        }
        case TokenKind::number:
        case TokenKind::colon:
            return parseIndexOrSlice();
        default:
            failAt("expected a selector, found " + describe(start), start);
        }
    }

    // Converts an index or slice bound. "1.0" and "1e2" are refused for their form although their
    // values are whole, and so is "-0".
    std::int64_t integer(const Token &number) const
    {
        if (!number.integerSyntax || number.text == "-0")
            failAt("expected an integer, found number " + number.text, number);
        const std::string_view digits = std::string_view(number.text).substr(number.text[0] == '-' ? 1 : 0);
        std::int64_t magnitude = 0;
        for (const char c : digits) {
            // The limit is tested after every digit, so the product stays far below the 64-bit
            // maximum: at most (2^53 - 1) * 10 + 9, about 9.0e16, however long the literal is.
            magnitude = magnitude * 10 + (c - '0');
            if (magnitude > kMaxExactInteger)
                failAt("integer out of range", number);
        }
        return number.text[0] == '-' ? -magnitude : magnitude;
    }

    // Expects a number or a colon as the current token. "1:5:2" sets start, end and step; "::-1"
    // sets the step alone; bounds left out keep the selector's defaults.
    Selector parseIndexOrSlice()
    {
        Selector selector;
        std::optional<std::int64_t> first;
        if (token().kind == TokenKind::number)
            first = integer(next());
        if (token().kind != TokenKind::colon) {
            selector.kind = Selector::Kind::index;
            // first is set here: the method starts on a number or a colon, and without a number
            // the current token would still be that colon.
            selector.index = *first;
            return selector;
        }
        next();
        selector.kind = Selector::Kind::slice;
        selector.start = first;
        if (token().kind == TokenKind::number)
            selector.end = integer(next());
        if (token().kind == TokenKind::colon) {
            next();
            if (token().kind == TokenKind::number)
                selector.step = integer(next());
        }
        return selector;
    }

    // logical-or-expr; a single operand is passed through untouched, so that a function
    // argument may be a literal or a value.
    ExprId parseLogical(std::size_t depth)
    {
        return parseBinary(depth, TokenKind::orOp, Expr::Kind::logicalOr);
    }

    // Handles both operators: for "||" the operands are "&&" expressions, for "&&" they are unary
    // ones, which makes "&&" bind tighter. "a && b || c" becomes or(and(a, b), c), while "a || b
    // || c" becomes one node with three operands.
    ExprId parseBinary(std::size_t depth, TokenKind opToken, Expr::Kind kind)
    {
        const bool isOr = kind == Expr::Kind::logicalOr;
        const Token &start = token();
        const ExprId first = isOr ? parseBinary(depth, TokenKind::andOp, Expr::Kind::logicalAnd) : parseUnary(depth);
        if (token().kind != opToken)
            return first;
        Expr expr;
        expr.kind = kind;
        expr.column = columnOf(start);
        expr.operands.push_back(first);
        // Checked only once an operator has been seen; a lone operand has already been returned
        // unchecked.
        requireLogical(first);
        while (token().kind == opToken) {
            next();
            const ExprId operand =
                isOr ? parseBinary(depth, TokenKind::andOp, Expr::Kind::logicalAnd) : parseUnary(depth);
            requireLogical(operand);
            expr.operands.push_back(operand);
        }
        return addExpr(std::move(expr));
    }

    // "!" applies to one primary, not to a comparison, so negating a comparison takes parentheses:
    // "!(@.a == 1)". A doubled "!" is refused because parsePrimary() does not accept it.
    ExprId parseUnary(std::size_t depth)
    {
        const Token &start = token();
        if (start.kind == TokenKind::bang) {
            next();
            const Primary operand = parsePrimary(depth);
            requireLogical(operand.id);
            Expr expr;
            expr.kind = Expr::Kind::logicalNot;
            expr.column = columnOf(start);
            expr.operands.push_back(operand.id);
            return addExpr(std::move(expr));
        }
        const Primary left = parsePrimary(depth);
        const auto op = comparisonOf(token().kind);
        if (!op)
            return left.id;
        if (left.parenthesized)
            failAt("a logical expression cannot be compared", left.id);
        requireComparable(left.id);
        // One comparison is read and no more. In "1 < 2 < 3" the second "<" is left to the caller,
        // which expects a separator or a closing bracket and fails.
        next();
        const Primary right = parsePrimary(depth);
        if (right.parenthesized)
            failAt("a logical expression cannot be compared", right.id);
        requireComparable(right.id);
        Expr expr;
        expr.kind = Expr::Kind::comparison;
        expr.column = columnOf(start);
        expr.op = *op;
        expr.operands = {left.id, right.id};
        return addExpr(std::move(expr));
    }

    Primary parsePrimary(std::size_t depth)
    {
        const Token &start = token();
        Expr expr;
        expr.column = columnOf(start);
        switch (start.kind) {
        case TokenKind::openParen: {
            enter(depth + 1, start);
            next();
            const ExprId inner = parseLogical(depth + 1);
            // What stands in parentheses must be a condition, so "(1)" fails here before any
            // comparison is considered.
            requireLogical(inner);
            expect(TokenKind::closeParen, "')'");
            return {inner, true};
        }
        case TokenKind::root:
        case TokenKind::current: {
            enter(depth + 1, start);
            next();
            expr.kind = Expr::Kind::query;
            // The path takes its id before its segments are parsed, so queries in its own filters
            // get higher ids. The flag stored with it tells "$" from "@".
            expr.path = static_cast<PathId>(m_result.paths.size());
            m_result.paths.push_back(PathQuery{start.kind == TokenKind::root, {}});
            parseSegments(expr.path, depth + 1);
            return {addExpr(std::move(expr)), false};
        }
        case TokenKind::string:
            expr.kind = Expr::Kind::literal;
            expr.literal = JsonValue(next().text);
            return {addExpr(std::move(expr)), false};
        case TokenKind::number:
            expr.kind = Expr::Kind::literal;
            if (!start.integerSyntax && detail::floatLiteralOverflows(start.text))
                failAt("number out of range", start);
            expr.literal = detail::numberFromLiteral(start.text, start.integerSyntax);
            next();
            return {addExpr(std::move(expr)), false};
        case TokenKind::name:
            // A name is a call only when "(" follows without a blank. "length (@.a)" falls through
            // to the literals and is reported as an unexpected name, while "true(" is looked up as
            // a function and found unknown.
            if (token(1).kind == TokenKind::openParen && !token(1).spaceBefore)
                return {parseFunction(depth), false};
            expr.kind = Expr::Kind::literal;
            if (start.text == "true")
                expr.literal = JsonValue(true);
            else if (start.text == "false")
                expr.literal = JsonValue(false);
            else if (start.text == "null")
                expr.literal = JsonValue(nullptr);
            else
                failAt("unexpected " + describe(start), start);
            next();
            return {addExpr(std::move(expr)), false};
        default:
            failAt("expected an expression, found " + describe(start), start);
        }
    }

    // Called with the current token on the name and "(" confirmed as the next one, which is why
    // both are skipped without a check.
    ExprId parseFunction(std::size_t depth)
    {
        const Token &nameToken = token();
        enter(depth + 1, nameToken);
        const auto signature = findFunction(nameToken.text);
        if (!signature)
            failAt("unknown function '" + nameToken.text + "'", nameToken);
        Expr expr;
        expr.kind = Expr::Kind::function;
        expr.column = columnOf(nameToken);
        expr.function = signature->id;
        next();
        next(); // (
        if (token().kind != TokenKind::closeParen) {
            for (;;) {
                // Arguments use the full filter grammar, so a call can be an argument of another,
                // as in "length(value(@.a))". Whether each one fits is decided below, once their
                // number is known to be right.
                expr.operands.push_back(parseLogical(depth + 1));
                if (token().kind != TokenKind::comma)
                    break;
                next();
            }
        }
        expect(TokenKind::closeParen, "',' or ')'");
        const std::string name = std::string(signature->name) + "()";
        // The count must be checked before the loop, which indexes the parameters by operand
        // position, and before the pattern code, which reads the second operand.
        if (expr.operands.size() != signature->parameters.size())
            failAt(name + " takes " + argumentsText(signature->parameters.size()), nameToken);
        for (std::size_t i = 0; i < expr.operands.size(); ++i)
            checkArgument(expr.operands[i], signature->parameters[i], name, i + 1);
        if ((expr.function == FunctionId::match || expr.function == FunctionId::search) &&
            m_result.exprs[expr.operands[1]].kind == Expr::Kind::literal) {
            // A literal pattern is compiled once here, not for every node the filter visits.
            const JsonValue &pattern = m_result.exprs[expr.operands[1]].literal;
            // Set even if the literal is not a string or does not compile. The pattern then stays
            // null, and this flag tells that outcome from a pattern that was not a literal and has
            // not been compiled.
            expr.patternCompiled = true;
            if (pattern.isString()) {
                if (auto program = compileIRegexp(pattern.asString()))
                    expr.pattern = std::make_shared<const RegexProgram>(std::move(*program));
            }
        }
        return addExpr(std::move(expr));
    }

    // Empty for anything but a function call, so comparing it with a type in checkArgument() is
    // simply false for other expressions.
    std::optional<FunctionType> resultType(ExprId id) const
    {
        const Expr &expr = m_result.exprs[id];
        if (expr.kind == Expr::Kind::function)
            return functionSignature(expr.function).result;
        return std::nullopt;
    }

    void checkArgument(ExprId id, FunctionType parameter, const std::string &function, std::size_t position)
    {
        const Expr &expr = m_result.exprs[id];
        const std::string which = "argument " + std::to_string(position) + " of " + function;
        if (parameter == FunctionType::value) {
            // A value may come from a literal, a query limited to one node, or a function
            // returning a value. "length(@.a)" passes; "length(@.*)" does not, since it could
            // select several nodes.
            const bool ok = expr.kind == Expr::Kind::literal ||
                            (expr.kind == Expr::Kind::query && m_result.paths[expr.path].singular()) ||
                            resultType(id) == FunctionType::value;
            if (!ok)
                failAt(which + " must be a value or a singular query", id);
        } else if (parameter == FunctionType::nodes) {
            // Any query will do here, singular or not: "count(@.*)" is accepted, while "count(1)"
            // is refused.
            if (expr.kind != Expr::Kind::query && resultType(id) != FunctionType::nodes)
                failAt(which + " must be a query", id);
        }
    }

    // An operand of "!", "&&", "||", a parenthesis or a whole filter: a query (does it select
    // anything), a logical function, or a logical expression.
    void requireLogical(ExprId id) const
    {
        const Expr &expr = m_result.exprs[id];
        // "@.a && true" is refused here. Comparisons, negations, queries and logical functions
        // such as match() pass.
        if (expr.kind == Expr::Kind::literal)
            failAt("a literal must be compared", id);
        if (expr.kind == Expr::Kind::function && functionSignature(expr.function).result == FunctionType::value)
            failAt(std::string(functionSignature(expr.function).name) + "() must be compared", id);
    }

    // Both sides of a comparison must yield at most one value, so a query has to be singular and a
    // function has to return a value: "match(@.a, 'x') == true" is refused.
    void requireComparable(ExprId id) const
    {
        const Expr &expr = m_result.exprs[id];
        switch (expr.kind) {
        case Expr::Kind::literal:
            return;
        case Expr::Kind::query:
            if (!m_result.paths[expr.path].singular())
                failAt("a query in a comparison must be singular", id);
            return;
        case Expr::Kind::function:
            if (functionSignature(expr.function).result != FunctionType::value)
                failAt(std::string(functionSignature(expr.function).name) + "() cannot be compared", id);
            return;
        default:
            failAt("a logical expression cannot be compared", id);
        }
    }

    std::string_view m_query;
    // Not changed after construction, so references from token() and next() stay valid while
    // parsing moves on.
    std::vector<Token> m_tokens;
    std::size_t m_index = 0;
    JsonPathQuery m_result;
};

} // namespace

// Tells from the form alone whether the path can select at most one node; the document plays no
// part. A bare "@" has no segments and counts as singular. "@['a']" and "@[0]" do as well, but
// "@['a','b']", "@[0:1]" and "@..a" do not, even where they happen to match a single node.
bool PathQuery::singular() const
{
    for (const Segment &segment : segments) {
        if (segment.descendant || segment.selectors.size() != 1)
            return false;
        const Selector::Kind kind = segment.selectors.front().kind;
        if (kind != Selector::Kind::name && kind != Selector::Kind::index)
            return false;
    }
    return true;
}

JsonPathQuery parseJsonPath(std::string_view query)
{
    return Parser(query).run();
}

} // namespace quorvel::query
