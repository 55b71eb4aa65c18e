/*
 * Resolves, splits and converts URI references purely as text. Resolution cuts the reference and,
 * unless the reference is absolute, the base into parts, takes each part of the target from one or
 * the other, and joins them again. Fragment splitting and the file URI conversions work on the
 * text directly. No function keeps state, and malformed input yields some string rather than an
 * error.
 */
#include "core/schema/schema_uri.h"

#include <optional>

#include "core/text/ascii.h"

namespace quorvel::schema {

namespace {

// The optionals tell an absent part from an empty one: "a?" has an empty query, "a" has none.
// compose needs this to restore the delimiter, resolveUri to decide what to inherit.
struct UriParts {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

UriParts parse(std::string_view uri)
{
    UriParts parts;
    if (const auto hash = uri.find('#'); hash != std::string_view::npos) {
        parts.fragment = std::string(uri.substr(hash + 1));
        uri = uri.substr(0, hash);
    }
    if (const auto question = uri.find('?'); question != std::string_view::npos) {
        parts.query = std::string(uri.substr(question + 1));
        uri = uri.substr(0, question);
    }
    if (isAbsoluteUri(uri)) {
        const auto colon = uri.find(':');
        parts.scheme = std::string(uri.substr(0, colon));
        uri = uri.substr(colon + 1);
    }
    if (uri.starts_with("//")) {
        const auto slash = uri.find('/', 2);
        parts.authority = std::string(uri.substr(2, slash == std::string_view::npos ? uri.npos : slash - 2));
        uri = slash == std::string_view::npos ? std::string_view() : uri.substr(slash);
    }
    parts.path = std::string(uri);
    return parts;
}

// Moves segments from the front of input to out, each with its leading slash, so that ".." can
// take back the last one: "/a/b/../c" builds "/a/b", drops "/b" and ends as "/a/c".
std::string removeDotSegments(std::string_view input)
{
    std::string out;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            // With out already empty nothing is dropped, so surplus ".." segments stop at the
            // root: "/../a" gives "/a".
            const auto slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search skips a leading slash; finding that one would copy nothing and the loop
            // would never end.
            const auto next = input.find('/', input.front() == '/' ? 1 : 0);
            out += input.substr(0, next);
            input = next == std::string_view::npos ? std::string_view() : input.substr(next);
        }
    }
    return out;
}

std::string compose(const UriParts &parts)
{
    std::string out;
    if (parts.scheme)
        out += *parts.scheme + ":";
    if (parts.authority)
        out += "//" + *parts.authority;
    out += parts.path;
    if (parts.query)
        out += "?" + *parts.query;
    if (parts.fragment)
        out += "#" + *parts.fragment;
    return out;
}

} // namespace

bool isAbsoluteUri(std::string_view reference)
{
    const auto colon = reference.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    const char first = reference.front();
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')))
        return false;
    // A '/' before the colon fails here, so "a/b:c" counts as relative.
    for (const char c : reference.substr(0, colon)) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

std::string resolveUri(std::string_view base, std::string_view reference)
{
    const UriParts ref = parse(reference);
    UriParts target;
    if (ref.scheme) {
        target = ref;
        target.path = removeDotSegments(ref.path);
        return compose(target);
    }
    const UriParts b = parse(base);
    target.scheme = b.scheme;
    if (ref.authority) {
        target.authority = ref.authority;
        target.path = removeDotSegments(ref.path);
        target.query = ref.query;
    } else {
        target.authority = b.authority;
        // An empty path, as in "#/definitions/a", means the base document itself, so its query is
        // kept unless the reference brings one.
        if (ref.path.empty()) {
            target.path = b.path;
            target.query = ref.query ? ref.query : b.query;
        } else {
            if (ref.path.front() == '/') {
                target.path = removeDotSegments(ref.path);
            } else {
                std::string merged;
                if (b.authority && b.path.empty()) {
                    merged = "/" + ref.path;
                } else {
                    // The reference replaces whatever follows the base's last slash: "/a/b.json"
                    // with "c.json" gives "/a/c.json".
                    const auto slash = b.path.rfind('/');
                    merged = (slash == std::string::npos ? std::string() : b.path.substr(0, slash + 1)) + ref.path;
                }
                // A base without a hierarchy (urn:) keeps a relative path as it is.
                target.path = merged.starts_with('/') ? removeDotSegments(merged) : merged;
            }
            target.query = ref.query;
        }
    }
    // The base's own fragment is never inherited.
    target.fragment = ref.fragment;
    return compose(target);
}

std::pair<std::string, std::string> splitFragment(std::string_view uri)
{
    const auto hash = uri.find('#');
    if (hash == std::string_view::npos)
        return {std::string(uri), {}};
    const std::string_view raw = uri.substr(hash + 1);
    std::string fragment;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // An incomplete or non-hexadecimal escape is copied unchanged. Decoded bytes are not
        // scanned again, so "%2541" becomes "%41", not "A".
        if (raw[i] == '%' && i + 2 < raw.size() && hexDigitValue(raw[i + 1]) >= 0 && hexDigitValue(raw[i + 2]) >= 0) {
            fragment += static_cast<char>(hexDigitValue(raw[i + 1]) * 16 + hexDigitValue(raw[i + 2]));
            i += 2;
        } else {
            fragment += raw[i];
        }
    }
    return {std::string(uri.substr(0, hash)), fragment};
}

std::string fileUri(std::string_view absolutePath)
{
    return "file://" + std::string(absolutePath);
}

std::string filePath(std::string_view uri)
{
    if (!uri.starts_with("file://"))
        return {};
    std::string_view rest = uri.substr(7);
    if (const auto cut = rest.find_first_of("?#"); cut != std::string_view::npos)
        rest = rest.substr(0, cut);
    return std::string(rest);
}

} // namespace quorvel::schema
