#pragma once
// The second document of the comparison benchmarks: the first with every 100th value changed.

#include <cstdint>

#include "core/json/json_value.h"

namespace quorvel::bench {

// Changes every 100th scalar of the document, in document order; `count` counts the scalars.
inline void changeEveryHundredth(quorvel::JsonValue &value, std::uint64_t &count)
{
    if (value.isArray()) {
        for (quorvel::JsonValue &element : value.asArray())
            changeEveryHundredth(element, count);
        return;
    }
    if (value.isObject()) {
        for (auto &member : value.asObject())
            changeEveryHundredth(member.value, count);
        return;
    }
    if (++count % 100 != 0)
        return;
    if (value.isString())
        value.asString() += " (changed)";
    else if (value.isInteger())
        value = quorvel::JsonValue(value.asInteger() / 2 + 1);
    else if (value.isNumber())
        value = quorvel::JsonValue(value.toDouble() * 1.5 + 1.0);
    else if (value.isBool())
        value = quorvel::JsonValue(!value.asBool());
    else
        value = quorvel::JsonValue("was null");
}

} // namespace quorvel::bench
