/*
 * Builds repeatable entry lists for the benchmarks. benchEntries seeds one generator and passes it
 * by reference to benchDocument for each entry, so the content of a document depends on the draws
 * made before it, and adding, dropping or reordering a draw changes the text that follows. Each
 * document is written as pretty text and wrapped in a JsonEntry held by shared pointer.
 * totalJsonBytes sums the raw JSON of a finished list.
 */
#pragma once
// Deterministic saved entries for the entries benchmarks: pretty JSON documents of mixed
// content (nested objects and arrays, mixed-case and non-ASCII text, numbers, booleans, nulls),
// about `bytesPerEntry` each.

#include <cstddef>
#include <memory>
#include <random>
#include <string>

#include "core/entries/json_entry.h"
#include "core/json/json_writer.h"

namespace quorvel::bench {

inline JsonValue benchDocument(std::mt19937 &random, std::size_t bytes)
{
    static const char *const words[] = {"Alpha",   "berlin",  "Customer", "order",     "Invoice",   "status", "Shipped",
                                        "pending", "Müller",  "Zoë",      "São Paulo", "Ελλάδα",    "東京",   "widget",
                                        "Gadget",  "north",   "SOUTH",    "express",   "delivery",  "note",   "Mailing",
                                        "account", "premium", "Basic",    "refund",    "Warehouse", "label"};
    // A plain remainder is used because the standard fixes the output of mt19937 but leaves the
    // algorithms of its distributions to the library.
    auto word = [&] { return std::string(words[random() % std::size(words)]); };
    auto sentence = [&](int count) {
        std::string text = word();
        for (int i = 1; i < count; ++i) {
            text += ' ';
            text += word();
        }
        return text;
    };

    JsonObject root;
    root.set("documentId", static_cast<std::int64_t>(random() % 1000000));
    root.set("title", sentence(4));
    root.set("active", random() % 2 == 0);
    JsonArray items;
    // An estimate, not a measured length: 200 for the outer fields and 420 for each item. With
    // bytes = 5000 the loop adds 12 items (200 + 12 * 420 = 5240); with 200 or less, items stays
    // empty.
    std::size_t size = 200;
    while (size < bytes) {
        JsonObject item;
        item.set("id", static_cast<std::int64_t>(random() % 100000));
        item.set("customerName", sentence(2));
        std::string email = word();
        email += '.';
        email += word();
        email += "@example.com";
        item.set("email", std::move(email));
        item.set("amount", static_cast<double>(random() % 100000) / 100.0);
        item.set("paid", random() % 3 != 0);
        item.set("coupon", nullptr);
        JsonObject address;
        std::string street = sentence(2);
        street += ' ';
        street += std::to_string(random() % 200);
        address.set("street", std::move(street));
        address.set("city", word());
        address.set("zip", std::to_string(10000 + random() % 90000));
        item.set("address", std::move(address));
        JsonArray tags;
        // t starts at 0 to 3 and the loop also runs for 0, so an item gets one to four tags.
        for (int t = static_cast<int>(random() % 4); t >= 0; --t)
            tags.push_back(word());
        item.set("tags", std::move(tags));
        item.set("comment", sentence(static_cast<int>(3 + random() % 12)));
        items.push_back(std::move(item));
        size += 420;
    }
    root.set("items", std::move(items));
    return root;
}

// `count` entries of about `bytesPerEntry` bytes of JSON each, the same for every run.
inline EntryList benchEntries(std::size_t count, std::size_t bytesPerEntry, unsigned seed = 20240305)
{
    std::mt19937 random(seed);
    EntryList entries;
    entries.reserve(count);
    const Instant start = Instant{std::chrono::seconds{1700000000}};
    for (std::size_t i = 0; i < count; ++i) {
        // Entries lie one minute apart in list order; entry 999 is 16 hours 39 minutes after entry
        // 0.
        const Instant at = start + std::chrono::minutes{static_cast<long>(i)};
        entries.push_back(std::make_shared<JsonEntry>(
            JsonEntry::create("Entry " + std::to_string(i) + " " + std::to_string(random() % 1000),
                              prettyJson(benchDocument(random, bytesPerEntry)), at)));
    }
    return entries;
}

inline std::size_t totalJsonBytes(const EntryList &entries)
{
    std::size_t total = 0;
    for (const auto &entry : entries)
        total += entry->rawJson().size();
    return total;
}

} // namespace quorvel::bench
