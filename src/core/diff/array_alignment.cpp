/*
 * Pairs up the elements of two hash sequences. The equal prefix and suffix are paired first, and
 * what lies between goes to an edit-distance search, whole or, when both middles have the same
 * length, split at long equal runs. A part whose search hits a bound is paired by index instead.
 * Pairs are appended prefix first, then middle, then suffix, which keeps them increasing in both
 * indices.
 */
#include "core/diff/array_alignment.h"

#include <algorithm>
#include <optional>

namespace quorvel::diff {

namespace {

// Myers' forward search over a[0..n) and b[0..m); appends the pairs of the common subsequence
// (offset by `base`) to `out`, in order. False when a bound is reached.
bool myers(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b, AlignedPair base,
           std::vector<AlignedPair> &out)
{
    const std::int64_t n = static_cast<std::int64_t>(a.size());
    const std::int64_t m = static_cast<std::int64_t>(b.size());
    // n + m edits are enough for any two sequences, so the loop can run out of rounds only when
    // kMaxEditDistance is the smaller value.
    const std::int64_t maxD = std::min<std::int64_t>(n + m, static_cast<std::int64_t>(kMaxEditDistance));
    // Diagonals run from -maxD to maxD and each reads its neighbours k - 1 and k + 1, so the
    // indices span 0 to 2 * maxD + 2. With maxD = 3 that is 9 slots, with diagonal 0 at index 4.
    const std::int64_t offset = maxD + 1;
    std::vector<std::int64_t> v(static_cast<std::size_t>(2 * maxD + 3), 0);
    // trace[d] holds x for k = -d, -d + 2, ..., d after round d.
    std::vector<std::vector<std::int64_t>> trace;
    std::size_t steps = 0;
    std::optional<std::int64_t> found;
    for (std::int64_t d = 0; d <= maxD && !found; ++d) {
        for (std::int64_t k = -d; k <= d; k += 2) {
            std::int64_t x = 0;
            // v[k] is the furthest x reached on diagonal k = x - y. Moving down from k + 1 skips
            // an element of b and keeps x; moving right from k - 1 skips one of a. The k == -d and
            // k == d tests keep the choice to diagonals the previous round has reached. In round 0
            // this reads the initial 0.
            if (k == -d || (k != d && v[static_cast<std::size_t>(offset + k - 1)] < v[static_cast<std::size_t>(offset + k + 1)]))
                x = v[static_cast<std::size_t>(offset + k + 1)];
            else
                x = v[static_cast<std::size_t>(offset + k - 1)] + 1;
            std::int64_t y = x - k;
            const std::int64_t snakeStart = x;
            while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
                ++x;
                ++y;
            }
            steps += static_cast<std::size_t>(x - snakeStart) + 1;
            v[static_cast<std::size_t>(offset + k)] = x;
            if (x >= n && y >= m)
                found = d;
        }
        // Each diagonal costs one step plus its matches. The sum is checked once a round, so a
        // round may overrun the bound before the search gives up.
        if (steps > kMaxAlignmentSteps)
            return false;
        std::vector<std::int64_t> row;
        row.reserve(static_cast<std::size_t>(d + 1));
        for (std::int64_t k = -d; k <= d; k += 2)
            row.push_back(v[static_cast<std::size_t>(offset + k)]);
        trace.push_back(std::move(row));
    }
    if (!found)
        return false;

    const auto at = [&trace](std::int64_t d, std::int64_t k) {
        // Neighbouring entries of a row are two diagonals apart: for d = 3, k = -3, -1, 1, 3 sit
        // at 0, 1, 2, 3.
        return trace[static_cast<std::size_t>(d)][static_cast<std::size_t>((k + d) / 2)];
    };
    std::vector<AlignedPair> reversed;
    std::int64_t x = n;
    std::int64_t y = m;
    for (std::int64_t d = *found; d > 0; --d) {
        const std::int64_t k = x - y;
        // This must repeat the forward choice exactly, ties included, or the walk would leave the
        // path that was found. Round d wrote only diagonals of its own parity, so the neighbours
        // it read were those saved in row d - 1.
        const bool down = k == -d || (k != d && at(d - 1, k - 1) < at(d - 1, k + 1));
        const std::int64_t prevK = down ? k + 1 : k - 1;
        const std::int64_t prevX = at(d - 1, prevK);
        const std::int64_t prevY = prevX - prevK;
        // The round made one edit and then followed equal elements, so everything from startX up
        // to x is a match.
        const std::int64_t startX = down ? prevX : prevX + 1;
        while (x > startX) {
            --x;
            --y;
            reversed.push_back({static_cast<std::size_t>(x), static_cast<std::size_t>(y)});
        }
        x = prevX;
        y = prevY;
    }
    while (x > 0) {
        --x;
        --y;
        reversed.push_back({static_cast<std::size_t>(x), static_cast<std::size_t>(y)});
    }
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
        out.push_back({it->first + base.first, it->second + base.second});
    return true;
}

} // namespace

Alignment alignSequences(std::span<const std::uint64_t> first, std::span<const std::uint64_t> second)
{
    Alignment result;
    std::size_t prefix = 0;
    while (prefix < first.size() && prefix < second.size() && first[prefix] == second[prefix])
        ++prefix;
    // Counting only what the prefix left over keeps an element from being paired twice: for {7, 7}
    // and {7} the prefix takes one pair and the suffix none.
    std::size_t suffix = 0;
    while (suffix < first.size() - prefix && suffix < second.size() - prefix &&
           first[first.size() - 1 - suffix] == second[second.size() - 1 - suffix])
        ++suffix;
    result.pairs.reserve(prefix + suffix);
    for (std::size_t i = 0; i < prefix; ++i)
        result.pairs.push_back({i, i});

    const auto a = first.subspan(prefix, first.size() - prefix - suffix);
    const auto b = second.subspan(prefix, second.size() - prefix - suffix);
    // Aligns the part x of the first's middle with the part y of the second's, both from `base`.
    const auto alignPart = [&](std::span<const std::uint64_t> x, std::span<const std::uint64_t> y, std::size_t base) {
        if (x.empty() || y.empty())
            return;
        const std::size_t before = result.pairs.size();
        if (!myers(x, y, {prefix + base, prefix + base}, result.pairs)) {
            result.pairs.resize(before);
            // One part that hits a bound marks the whole alignment as inexact, even when the other
            // parts were searched in full.
            result.exact = false;
            // With parts of 5 and 3 elements this pairs three and leaves the last two of the
            // longer one unpaired.
            for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i)
                result.pairs.push_back({prefix + base + i, prefix + base + i});
        }
    };
    if (a.size() == b.size()) {
        // Equal lengths: a long run of equal elements at the same places is taken as it is, and
        // the parts between runs are aligned on their own, so scattered changes cost little.
        std::size_t partStart = 0;
        for (std::size_t i = 0; i < a.size();) {
            if (a[i] != b[i]) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < a.size() && a[end] == b[end])
                ++end;
            // A shorter run stays inside the part around it, where the search may still pair its
            // elements with others. A run from 10 to 50 is kept: 0 to 10 is aligned first, and the
            // next part starts at 50.
            if (end - i >= kAnchorRun) {
                alignPart(a.subspan(partStart, i - partStart), b.subspan(partStart, i - partStart), partStart);
                for (std::size_t k = i; k < end; ++k)
                    result.pairs.push_back({prefix + k, prefix + k});
                partStart = end;
            }
            i = end;
        }
        alignPart(a.subspan(partStart), b.subspan(partStart), partStart);
    } else {
        alignPart(a, b, 0);
    }
    // Counting down gives rising indices: for sizes 5 and 4 with a suffix of 2, the pairs are (3,
    // 2) and (4, 3).
    for (std::size_t i = suffix; i > 0; --i)
        result.pairs.push_back({first.size() - i, second.size() - i});
    return result;
}

} // namespace quorvel::diff
