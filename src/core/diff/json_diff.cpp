/*
 * Walks two JSON values side by side and records what differs in two lists: differences with a
 * path into each document, and patch operations whose paths follow the document as patched so far.
 * diffJson starts Differ::compare at the roots, and it recurses through compareObjects and
 * compareArrays, which extend three shared path strings with enter and cut them back with leave.
 * Each operation also adds to a running byte count, by which compareContainers may swap a
 * container's operations for one replace. patchText and toJsonPatch turn the finished operations
 * into text or an owning patch.
 */
#include "core/diff/json_diff.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <utility>

#include "core/diff/array_alignment.h"
#include "core/diff/compact_json.h"
#include "core/diff/data_equality.h"
#include "core/json/json_pointer.h"
#include "core/json/json_writer.h"

namespace quorvel::diff {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Occupied places of an array while its operations are written: the index of a place is the
// number of occupied places before it (a Fenwick tree, so each step costs O(log n)).
class PlaceIndex {
public:
    // Builds the tree in linear time: slot i + 1 is complete when reached and passes its total to
    // its parent, found by adding the slot's lowest set bit. Slot 0 stays unused. For places
    // {occupied, free, occupied} slots 1 to 3 become 1, 1, 1, and before(3) adds slots 3 and 2 to
    // give 2.
    explicit PlaceIndex(const std::vector<bool> &occupied) : m_tree(occupied.size() + 1, 0)
    {
        for (std::size_t i = 0; i < occupied.size(); ++i) {
            m_tree[i + 1] += occupied[i] ? 1 : 0;
            const std::size_t parent = (i + 1) + ((i + 1) & (~(i + 1) + 1));
            if (parent < m_tree.size())
                m_tree[parent] += m_tree[i + 1];
        }
    }
    // Climbs through each slot whose range covers the place, so later calls of before see the
    // change. Callers pass 1 for a place being filled and -1 for one being emptied.
    void add(std::size_t place, std::int64_t delta)
    {
        for (std::size_t i = place + 1; i < m_tree.size(); i += i & (~i + 1))
            m_tree[i] += delta;
    }
    // Occupied places before `place`.
    [[nodiscard]] std::size_t before(std::size_t place) const
    {
        std::int64_t sum = 0;
        for (std::size_t i = place; i > 0; i -= i & (~i + 1))
            sum += m_tree[i];
        return static_cast<std::size_t>(sum);
    }

private:
    std::vector<std::int64_t> m_tree;
};

// One place of the merged order of an array's two versions.
struct Place {
    // pair, remove and moveSource hold an element of the first array until the patch changes that;
    // add and moveTarget start empty. A moved element thus has two places.
    enum class Type { pair, remove, add, moveSource, moveTarget } type;
    std::size_t first = kNone;  // index in the first array
    std::size_t second = kNone; // index in the second
    std::size_t source = kNone; // moveTarget: the place of its source
};

// Points into the options and the element, so it is valid only while both stay in place. The two
// pointers are both null or both set.
struct Identity {
    const std::string *key = nullptr; // the identifying member's name, or none
    const JsonValue *value = nullptr; // that member's value
};

class Differ {
public:
    Differ(const DiffOptions &options, JsonDiff &result) : m_options(options), m_result(result) {}

    // Numbers are settled before the kinds are compared, so 1 against 1.0 is no change. Values of
    // different kinds are replaced whole, and two nulls fall to the default with nothing to
    // report.
    void compare(const JsonValue &a, const JsonValue &b)
    {
        if (a.isNumber() && b.isNumber()) {
            if (!sameNumber(a, b))
                changed(a, b);
            return;
        }
        if (a.kind() != b.kind()) {
            changed(a, b);
            return;
        }
        switch (a.kind()) {
        case JsonValue::Kind::boolean:
            if (a.asBool() != b.asBool())
                changed(a, b);
            return;
        case JsonValue::Kind::string:
            if (a.asString() != b.asString())
                changed(a, b);
            return;
        case JsonValue::Kind::array:
        case JsonValue::Kind::object:
            compareContainers(a, b);
            return;
        default:
            return;
        }
    }

private:
    // Patches the container's own changes unless one replace is shorter.
    void compareContainers(const JsonValue &a, const JsonValue &b)
    {
        const std::size_t operations = m_result.patch.size();
        const std::size_t bytes = m_bytes;
        if (a.isArray())
            compareArrays(a.asArray(), b.asArray());
        else
            compareObjects(a.asObject(), b.asObject());
        const std::size_t nested = m_bytes - bytes;
        if (nested == 0)
            return;
        // The cost of a replace without its value. The first test below also keeps nested -
        // replace from wrapping around, and that difference is the limit for measuring b, so a
        // large b is given up early. On a tie the nested operations stay.
        const std::size_t replace = operationBytes(PatchOp::replace, m_patch.size(), 0, 0);
        if (replace >= nested || replace + compactJsonSize(b, nested - replace) >= nested)
            return;
        // The differences stay as they are: they say what changed, the patch only gets shorter.
        m_result.patch.resize(operations);
        // The count has to go back together with the operations, or enclosing containers would
        // weigh bytes no longer in the patch.
        m_bytes = bytes;
        operation(PatchOp::replace, {}, &b);
    }

    // Removals and changes are written first, in the order of a, then additions and renames in the
    // order of b. The first loop leaves a renamed member in place because its move still needs it
    // as the source.
    void compareObjects(const JsonObject &a, const JsonObject &b)
    {
        std::vector<const JsonMember *> added;
        for (const JsonMember &member : b) {
            if (!a.contains(member.key))
                added.push_back(&member);
        }
        // A member of the first only whose value an added member holds: a renamed member.
        std::vector<std::pair<std::uint64_t, const JsonMember *>> removedByHash;
        std::vector<const JsonMember *> renamedFrom(added.size(), nullptr);
        // b.size() - added.size() members are shared, so the search runs only if a holds more than
        // that. With a {x, y} and b {x, z}, 2 + 1 > 2 holds; with a {x} and b {x, z}, 1 + 1 > 2
        // fails, as nothing was removed.
        if (!added.empty() && a.size() + added.size() > b.size()) {
            for (const JsonMember &member : a) {
                if (!b.contains(member.key))
                    removedByHash.emplace_back(dataHash(member.value), &member);
            }
            std::sort(removedByHash.begin(), removedByHash.end(),
                      [](const auto &x, const auto &y) { return x.first < y.first; });
            // Hashes narrow the candidates and sameData confirms one, since different values can
            // share a hash. A used entry is set to null, so two added members with the same value
            // need two removed ones.
            for (std::size_t k = 0; k < added.size(); ++k) {
                const std::uint64_t hash = dataHash(added[k]->value);
                auto it = std::lower_bound(removedByHash.begin(), removedByHash.end(), hash,
                                           [](const auto &entry, std::uint64_t h) { return entry.first < h; });
                for (; it != removedByHash.end() && it->first == hash; ++it) {
                    if (it->second && sameData(it->second->value, added[k]->value)) {
                        renamedFrom[k] = it->second;
                        it->second = nullptr;
                        break;
                    }
                }
            }
        }
        // May contain a null pointer, from added members without a source; no member's address
        // equals it.
        const std::unordered_set<const JsonMember *> renamed(renamedFrom.begin(), renamedFrom.end());

        for (const JsonMember &member : a) {
            const JsonValue *other = b.find(member.key);
            const Paths mark = enter(member.key, member.key, member.key);
            if (other)
                compare(member.value, *other);
            else if (!renamed.contains(&member))
                removed(member.value);
            leave(mark);
        }
        for (std::size_t k = 0; k < added.size(); ++k) {
            if (renamedFrom[k]) {
                // The source path is built before enter, while m_patch still names the object. No
                // compare follows, since the values are already known to be equal.
                std::string from = m_patch;
                appendPointerToken(from, renamedFrom[k]->key);
                const Paths mark = enter(renamedFrom[k]->key, added[k]->key, added[k]->key);
                m_result.differences.push_back(
                    {DifferenceKind::moved, m_old, m_new, &renamedFrom[k]->value, &added[k]->value});
                operation(PatchOp::move, std::move(from), nullptr);
                leave(mark);
            } else {
                const Paths mark = enter(added[k]->key, added[k]->key, added[k]->key);
                addedValue(added[k]->value);
                leave(mark);
            }
        }
    }

    // The order of identityKeys decides, not the order of the members: with the default keys, an
    // object holding both id and name is known by id.
    [[nodiscard]] Identity identityOf(const JsonValue &element) const
    {
        if (!element.isObject())
            return {};
        for (const std::string &key : m_options.identityKeys) {
            if (const JsonValue *value = element.asObject().find(key))
                return {&key, value};
        }
        return {};
    }

    // Has to agree with sameIdentity: elements that are the same there must hash alike here. An
    // identified element is hashed by that member's name and value alone, so changes in its other
    // members do not break the match.
    [[nodiscard]] std::uint64_t identityHash(const JsonValue &element) const
    {
        const Identity identity = identityOf(element);
        if (!identity.key)
            return dataHash(element);
        return (std::hash<std::string>{}(*identity.key) * 0x9e3779b97f4a7c15ULL) ^ dataHash(*identity.value) ^
               0x6b6579;
    }

    // An identified element does not match one without an identity, nor one known by another
    // member name, even if the values agree. Two unidentified elements have to be equal
    // throughout.
    [[nodiscard]] bool sameIdentity(const JsonValue &x, const JsonValue &y) const
    {
        const Identity a = identityOf(x);
        const Identity b = identityOf(y);
        if (!a.key || !b.key)
            return !a.key && !b.key && sameData(x, y);
        return *a.key == *b.key && sameData(*a.value, *b.value);
    }

    // Works in stages: align by hash, find moves among the leftovers, pair what remains in each
    // gap, merge both arrays into one row of places, then walk that row and write the operations.
    void compareArrays(const JsonArray &a, const JsonArray &b)
    {
        std::vector<std::uint64_t> first(a.size());
        std::vector<std::uint64_t> second(b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            first[i] = identityHash(a[i]);
        for (std::size_t j = 0; j < b.size(); ++j)
            second[j] = identityHash(b[j]);
        // The alignment sees hashes alone, so each pair still goes through compare. The gap loops
        // below rely on the pairs rising in both arrays.
        Alignment alignment = alignSequences(first, second);
        std::vector<AlignedPair> &pairs = alignment.pairs;
        if (a.size() == b.size() && pairs.size() == a.size()) {
            // Element for element: no place changes.
            for (const AlignedPair &pair : pairs) {
                const Paths mark = enterIndex(pair.first, pair.second, pair.first);
                compare(a[pair.first], b[pair.second]);
                leave(mark);
            }
            return;
        }

        std::vector<std::size_t> pairedFirst(a.size(), kNone);
        std::vector<std::size_t> pairedSecond(b.size(), kNone);
        for (const AlignedPair &pair : pairs) {
            pairedFirst[pair.first] = pair.second;
            pairedSecond[pair.second] = pair.first;
        }

        // Moves: an element left out on both sides.
        std::vector<std::size_t> moveTargetOf(a.size(), kNone);
        std::vector<std::size_t> moveSourceOf(b.size(), kNone);
        {
            std::vector<std::pair<std::uint64_t, std::size_t>> unpaired;
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (pairedFirst[i] == kNone)
                    unpaired.emplace_back(first[i], i);
            }
            std::sort(unpaired.begin(), unpaired.end());
            for (std::size_t j = 0; j < b.size() && !unpaired.empty(); ++j) {
                if (pairedSecond[j] != kNone)
                    continue;
                // Entries are sorted by hash and then index, so the earliest free equal element is
                // taken first. Searching with index 0 still lands on the first entry of the hash
                // after used entries had their index overwritten with kNone.
                auto it = std::lower_bound(unpaired.begin(), unpaired.end(), std::pair{second[j], std::size_t{0}});
                for (; it != unpaired.end() && it->first == second[j]; ++it) {
                    if (it->second != kNone && moveTargetOf[it->second] == kNone && sameIdentity(a[it->second], b[j])) {
                        moveTargetOf[it->second] = j;
                        moveSourceOf[j] = it->second;
                        it->second = kNone;
                        break;
                    }
                }
            }
        }

        // What is left between two pairs is paired place by place: a change, which costs at most
        // one replace where a removal and an insertion would cost a remove and an add. (Records
        // whose identifying members differ too: the change of that member says what happened.)
        std::vector<AlignedPair> all;
        all.reserve(pairs.size() + 16);
        {
            std::size_t nextFirst = 0;
            std::size_t nextSecond = 0;
            // The extra round, ending at both sizes, covers the tail after the last pair. With
            // pairs (0,0) and (2,2) in arrays of three, the gap before (2,2) yields (1,1) unless
            // one of the two elements is moved; moved ones are skipped and keep their own places.
            for (std::size_t p = 0; p <= pairs.size(); ++p) {
                const AlignedPair end = p < pairs.size() ? pairs[p] : AlignedPair{a.size(), b.size()};
                std::size_t i = nextFirst;
                std::size_t j = nextSecond;
                while (true) {
                    while (i < end.first && moveTargetOf[i] != kNone)
                        ++i;
                    while (j < end.second && moveSourceOf[j] != kNone)
                        ++j;
                    if (i >= end.first || j >= end.second)
                        break;
                    all.push_back({i, j});
                    pairedFirst[i] = j;
                    pairedSecond[j] = i;
                    ++i;
                    ++j;
                }
                if (p < pairs.size())
                    all.push_back(pairs[p]);
                nextFirst = end.first + 1;
                nextSecond = end.second + 1;
            }
        }

        // The merged order: before each pair, what only the first holds, then what only the
        // second holds.
        std::vector<Place> places;
        places.reserve(a.size() + b.size());
        std::vector<std::size_t> placeOfFirst(a.size(), kNone);
        {
            std::size_t nextFirst = 0;
            std::size_t nextSecond = 0;
            for (std::size_t p = 0; p <= all.size(); ++p) {
                const AlignedPair end = p < all.size() ? all[p] : AlignedPair{a.size(), b.size()};
                for (std::size_t i = nextFirst; i < end.first; ++i) {
                    placeOfFirst[i] = places.size();
                    places.push_back({moveTargetOf[i] != kNone ? Place::Type::moveSource : Place::Type::remove, i,
                                      kNone, kNone});
                }
                for (std::size_t j = nextSecond; j < end.second; ++j) {
                    places.push_back({moveSourceOf[j] != kNone ? Place::Type::moveTarget : Place::Type::add,
                                      moveSourceOf[j], j, kNone});
                }
                if (p < all.size()) {
                    placeOfFirst[end.first] = places.size();
                    places.push_back({Place::Type::pair, end.first, end.second, kNone});
                }
                nextFirst = end.first + 1;
                nextSecond = end.second + 1;
            }
        }
        // Sources are filled in only now, because a source may come later in the row than its
        // target. The places marked occupied are those holding the first array's elements, the
        // state before the first operation.
        std::vector<bool> occupied(places.size());
        for (std::size_t s = 0; s < places.size(); ++s) {
            if (places[s].type == Place::Type::moveTarget)
                places[s].source = placeOfFirst[places[s].first];
            occupied[s] = places[s].type == Place::Type::pair || places[s].type == Place::Type::remove ||
                          places[s].type == Place::Type::moveSource;
        }

        PlaceIndex index(occupied);
        std::size_t atFirst = 0;  // elements of the first array passed
        std::size_t atSecond = 0; // elements of the second array placed
        // During this walk index.before(s) is the index of place s in the array as patched so far.
        // Each operation therefore has to update the index before the next place is handled.
        for (std::size_t s = 0; s < places.size(); ++s) {
            const Place &place = places[s];
            switch (place.type) {
            case Place::Type::pair: {
                const Paths mark = enterIndex(place.first, place.second, index.before(s));
                compare(a[place.first], b[place.second]);
                leave(mark);
                ++atFirst;
                ++atSecond;
                break;
            }
            case Place::Type::remove: {
                const Paths mark = enterIndex(place.first, atSecond, index.before(s));
                removed(a[place.first]);
                leave(mark);
                index.add(s, -1);
                ++atFirst;
                break;
            }
            // Nothing is written here: the element stays occupied until its target is reached, or
            // has already left if the target came earlier. Either way one more element of the
            // first array is passed.
            case Place::Type::moveSource:
                ++atFirst;
                break;
            case Place::Type::add: {
                index.add(s, 1);
                const Paths mark = enterIndex(atFirst, place.second, index.before(s));
                addedValue(b[place.second]);
                leave(mark);
                ++atSecond;
                break;
            }
            // A JSON Patch move takes the element out before inserting it, so the source index is
            // read before both updates and the target index after them. For [A,B,C] to [B,C,A]
            // with B and C paired, the source index is 0; emptying that place and filling the last
            // gives target index 2.
            case Place::Type::moveTarget: {
                std::string from = m_patch;
                appendPointerIndex(from, index.before(place.source));
                index.add(place.source, -1);
                index.add(s, 1);
                const Paths mark = enterIndex(place.first, place.second, index.before(s));
                m_result.differences.push_back(
                    {DifferenceKind::moved, m_old, m_new, &a[place.first], &b[place.second]});
                // If both indexes agree the array already has the element where it belongs, so no
                // operation is written, though the difference is still recorded.
                if (from != m_patch)
                    operation(PatchOp::move, std::move(from), nullptr);
                // An element matched by its identifying member may differ elsewhere. Those
                // operations follow the move and so use the new index.
                compare(a[place.first], b[place.second]);
                leave(mark);
                ++atSecond;
                break;
            }
            }
        }
    }

    // Lengths of the three paths before a step down. Each leave needs the mark of the latest enter
    // still open, as it only cuts the strings back.
    struct Paths {
        std::size_t old;
        std::size_t fresh;
        std::size_t patch;
    };

    Paths enter(std::string_view oldKey, std::string_view newKey, std::string_view patchKey)
    {
        const Paths mark{m_old.size(), m_new.size(), m_patch.size()};
        appendPointerToken(m_old, oldKey);
        appendPointerToken(m_new, newKey);
        appendPointerToken(m_patch, patchKey);
        return mark;
    }
    Paths enterIndex(std::size_t oldIndex, std::size_t newIndex, std::size_t patchIndex)
    {
        const Paths mark{m_old.size(), m_new.size(), m_patch.size()};
        appendPointerIndex(m_old, oldIndex);
        appendPointerIndex(m_new, newIndex);
        appendPointerIndex(m_patch, patchIndex);
        return mark;
    }
    void leave(const Paths &mark)
    {
        m_old.resize(mark.old);
        m_new.resize(mark.fresh);
        m_patch.resize(mark.patch);
    }

    void changed(const JsonValue &a, const JsonValue &b)
    {
        m_result.differences.push_back({DifferenceKind::changed, m_old, m_new, &a, &b});
        operation(PatchOp::replace, {}, &b);
    }
    void removed(const JsonValue &a)
    {
        m_result.differences.push_back({DifferenceKind::removed, m_old, m_new, &a, nullptr});
        operation(PatchOp::remove, {}, nullptr);
    }
    void addedValue(const JsonValue &b)
    {
        m_result.differences.push_back({DifferenceKind::added, m_old, m_new, nullptr, &b});
        operation(PatchOp::add, {}, &b);
    }

    // Appends an operation at the current m_patch and adds its size to the count. The limit is so
    // large that the value is in effect measured in full.
    void operation(PatchOp op, std::string from, const JsonValue *value)
    {
        const std::size_t valueBytes = value ? compactJsonSize(*value, static_cast<std::size_t>(-1) / 2) : 0;
        m_bytes += operationBytes(op, m_patch.size(), from.size(), value ? valueBytes : 0) + (value ? 9 : 0);
        m_result.patch.push_back({op, m_patch, std::move(from), value});
    }

    // The length of the operation in compact JSON, without its value.
    static std::size_t operationBytes(PatchOp op, std::size_t pathSize, std::size_t fromSize, std::size_t valueSize)
    {
        std::size_t bytes = 8 + patchOpName(op).size() + 10 + pathSize + 2; // {"op":"..","path":"..", and }
        if (op == PatchOp::move)
            bytes += 10 + fromSize;
        return bytes + valueSize;
    }

    const DiffOptions &m_options;
    JsonDiff &m_result;
    std::string m_old;   // where the values compared are in the first document
    std::string m_new;   // ... in the second
    std::string m_patch; // ... in the document as the patch has changed it so far
    std::size_t m_bytes = 0;
};

// The first line gets no indent, since it continues the line that holds the member name.
void appendIndented(std::string &out, const std::string &text, std::string_view indent)
{
    for (const char c : text) {
        out += c;
        if (c == '\n')
            out += indent; // strings hold no raw line feed, so every one starts a line
    }
}

} // namespace

std::string_view differenceKindName(DifferenceKind kind)
{
    switch (kind) {
    case DifferenceKind::added:
        return "added";
    case DifferenceKind::removed:
        return "removed";
    case DifferenceKind::changed:
        return "changed";
    case DifferenceKind::moved:
        return "moved";
    }
    return "changed";
}

// The paths start empty, and an empty JSON Pointer names the whole document, so roots of different
// kinds give a single replace of everything.
JsonDiff diffJson(const JsonValue &first, const JsonValue &second, const DiffOptions &options)
{
    JsonDiff result;
    Differ(options, result).compare(first, second);
    return result;
}

std::string patchText(std::span<const DiffOperation> patch)
{
    if (patch.empty())
        return "[]";
    std::string out = "[\n";
    for (std::size_t k = 0; k < patch.size(); ++k) {
        const DiffOperation &operation = patch[k];
        out += "  {\n    \"op\": \"";
        out += patchOpName(operation.op);
        out += '"';
        if (operation.op == PatchOp::move || operation.op == PatchOp::copy) {
            out += ",\n    \"from\": ";
            appendJsonString(out, operation.from);
        }
        out += ",\n    \"path\": ";
        appendJsonString(out, operation.path);
        // Tests the pointer, not the value: a JSON null to be added has an address and is written,
        // while remove and move carry no pointer.
        if (operation.value) {
            out += ",\n    \"value\": ";
            appendIndented(out, prettyJson(*operation.value), "    ");
        }
        out += k + 1 < patch.size() ? "\n  },\n" : "\n  }\n";
    }
    out += ']';
    return out;
}

// An operation without a value gets a default JsonValue, so in the result only op tells whether
// the value counts.
JsonPatch toJsonPatch(std::span<const DiffOperation> patch)
{
    JsonPatch result;
    result.reserve(patch.size());
    for (const DiffOperation &operation : patch)
        result.push_back({operation.op, operation.path, operation.from, operation.value ? *operation.value : JsonValue()});
    return result;
}

} // namespace quorvel::diff
