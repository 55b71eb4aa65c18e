#include "core/entries/search_index.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "core/entries/byte_search.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/text/ascii.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

// Every key and scalar value of a document, in the order the walk of matchValue visits them,
// lower-cased and each preceded by a marker byte that says what it is. Marker bytes never occur
// in UTF-8 text, so a needle (valid UTF-8) can never match across two items, and the first hit
// in the buffer is the first match of the walk.
constexpr char kKeySame = '\xFF';   // a key whose lower-cased text is its text
constexpr char kKeyCased = '\xFE';  // a key with upper-case letters: its text is in `originals`
constexpr char kValueSame = '\xFD'; // likewise for scalar values
constexpr char kValueCased = '\xFC';

bool isMarker(char c)
{
    return static_cast<unsigned char>(c) >= 0xFC;
}

std::string lowerForSearch(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return foldForSearch(text);
    std::string lowered(text);
    for (char &c : lowered)
        c = toAsciiLower(c);
    return lowered;
}

struct FlatDocument {
    std::string items;
    // The match texts of the cased items, in order and packed (values already shortened):
    // text k runs from originalEnds[k - 1] (0 for the first) to originalEnds[k].
    std::string originals;
    std::vector<std::uint32_t> originalEnds;

    void add(std::string_view text, MatchType type)
    {
        const std::string lowered = lowerForSearch(text);
        const bool same = lowered == text;
        if (type == MatchType::key)
            items += same ? kKeySame : kKeyCased;
        else
            items += same ? kValueSame : kValueCased;
        items += lowered;
        if (!same) {
            originals += type == MatchType::key ? std::string(text) : shortenedMatchText(text);
            originalEnds.push_back(static_cast<std::uint32_t>(originals.size()));
        }
    }

    void finish()
    {
        items.shrink_to_fit();
        originals.shrink_to_fit();
        originalEnds.shrink_to_fit();
    }

    void addValue(const JsonValue &value)
    {
        switch (value.kind()) {
        case JsonValue::Kind::object:
            for (const JsonMember &member : value.asObject()) {
                add(member.key, MatchType::key);
                addValue(member.value);
            }
            break;
        case JsonValue::Kind::array:
            for (const JsonValue &element : value.asArray())
                addValue(element);
            break;
        case JsonValue::Kind::null:
            break;
        case JsonValue::Kind::string:
            add(value.asString(), MatchType::value);
            break;
        case JsonValue::Kind::boolean:
            add(value.asBool() ? "true" : "false", MatchType::value);
            break;
        case JsonValue::Kind::integer:
        case JsonValue::Kind::bigInteger:
        case JsonValue::Kind::floating:
            add(numberText(value), MatchType::value);
            break;
        }
    }

    std::optional<SearchMatch> match(std::string_view needle) const
    {
        // A needle with a marker byte is not UTF-8 and cannot be inside any one text.
        if (std::ranges::any_of(needle, isMarker))
            return std::nullopt;
        const std::size_t hit = findBytes(items, needle);
        if (hit == std::string_view::npos)
            return std::nullopt;
        std::size_t start = hit;
        while (!isMarker(items[start]))
            --start;
        std::size_t end = hit + needle.size();
        while (end < items.size() && !isMarker(items[end]))
            ++end;
        const char marker = items[start];
        const std::string_view text(items.data() + start + 1, end - start - 1);
        if (marker == kKeySame)
            return SearchMatch{MatchType::key, std::string(text)};
        if (marker == kValueSame)
            return SearchMatch{MatchType::value, shortenedMatchText(text)};
        // The cased markers (0xFE and 0xFC) are the bytes that become 0xFE with bit 1 set.
        std::size_t cased = 0;
        for (std::size_t i = 0; i < start; ++i)
            cased += (static_cast<unsigned char>(items[i]) | 2u) == 0xFEu;
        const std::size_t from = cased == 0 ? 0 : originalEnds[cased - 1];
        return SearchMatch{marker == kKeyCased ? MatchType::key : MatchType::value,
                           originals.substr(from, originalEnds[cased] - from)};
    }
};

} // namespace

struct SearchIndex::Impl {
    struct Slot {
        std::string name;
        std::string loweredName;
        std::shared_ptr<const std::string> rawJson; // the text `document` was derived from
        std::optional<FlatDocument> document;       // none when the text is not JSON
        std::uint64_t pass = 0;
    };

    // Slots stay at one address while they live (map nodes are stable).
    std::unordered_map<const JsonEntry *, Slot> slots;
    // The list of the last pass with its slots: while the list stays the same, each entry finds
    // its slot by position, without hashing.
    std::vector<std::pair<const JsonEntry *, Slot *>> lastOrder;
    std::vector<std::pair<const JsonEntry *, Slot *>> order;
    std::uint64_t pass = 0;

    void beginPass(std::size_t count)
    {
        ++pass;
        order.clear();
        order.reserve(count);
    }

    void endPass()
    {
        if (slots.size() > order.size())
            std::erase_if(slots, [this](const auto &item) { return item.second.pass != pass; });
        lastOrder.swap(order);
        order.clear();
    }

    // The slot of the entry at `position` of the list of this pass.
    Slot &slotAt(std::size_t position, const JsonEntry &entry)
    {
        Slot *slot = position < lastOrder.size() && lastOrder[position].first == &entry ? lastOrder[position].second
                                                                                        : &slots[&entry];
        order.emplace_back(&entry, slot);
        refresh(*slot, entry);
        return *slot;
    }

    Slot &slotFor(const JsonEntry &entry)
    {
        Slot &slot = slots[&entry];
        refresh(slot, entry);
        return slot;
    }

    void refresh(Slot &slot, const JsonEntry &entry)
    {
        slot.pass = pass;
        if (slot.name != entry.name()) {
            slot.name = entry.name();
            slot.loweredName = lowerForSearch(entry.name());
        }
        if (slot.rawJson != entry.sharedRawJson()) {
            slot.rawJson = entry.sharedRawJson();
            slot.document.reset();
            try {
                FlatDocument document;
                document.addValue(parseJson(*slot.rawJson));
                document.finish();
                slot.document = std::move(document);
            } catch (const std::exception &) {
                // Not JSON: only the name can match.
            }
        }
    }

    static std::optional<SearchMatch> match(const Slot &slot, const JsonEntry &entry, std::string_view needle)
    {
        if (slot.loweredName.find(needle) != std::string::npos)
            return SearchMatch{MatchType::name, entry.name()};
        if (!slot.document)
            return std::nullopt;
        return slot.document->match(needle);
    }
};
SearchIndex::SearchIndex() : m_impl(std::make_unique<Impl>()) {}
SearchIndex::~SearchIndex() = default;
SearchIndex::SearchIndex(SearchIndex &&) noexcept = default;
SearchIndex &SearchIndex::operator=(SearchIndex &&) noexcept = default;

std::vector<EntryMatch> SearchIndex::filter(const EntryList &entries, std::string_view query)
{
    std::vector<EntryMatch> result;
    if (trimmed(query).empty()) {
        result.reserve(entries.size());
        for (const auto &entry : entries)
            result.push_back({entry, std::nullopt});
        return result;
    }
    const std::string needle = searchNeedle(query);
    result.reserve(entries.size());
    m_impl->beginPass(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JsonEntry &entry = *entries[i];
        if (auto match = Impl::match(m_impl->slotAt(i, entry), entry, needle))
            result.push_back({entries[i], std::move(match)});
    }
    m_impl->endPass();
    return result;
}

std::optional<SearchMatch> SearchIndex::matchNeedle(const JsonEntry &entry, std::string_view needle)
{
    if (needle.empty())
        return std::nullopt;
    return Impl::match(m_impl->slotFor(entry), entry, needle);
}

void SearchIndex::prepare(const EntryList &entries)
{
    m_impl->beginPass(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        (void)m_impl->slotAt(i, *entries[i]);
    m_impl->endPass();
}

std::size_t SearchIndex::size() const
{
    return m_impl->slots.size();
}

} // namespace quorvel
