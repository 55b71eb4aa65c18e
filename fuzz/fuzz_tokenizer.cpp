// The highlighting tokenizer takes any text, and its tokens join back to that text.

#include "core/json/json_tokenizer.h"
#include "fuzz_support.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = fuzz::asText(data, size);
    std::string joined;
    for (const JsonToken &token : tokenizePrettyJson(text)) {
        fuzz::require(!token.text.empty(), "no token is empty");
        joined += token.text;
    }
    fuzz::require(joined == text, "the tokens join back to the text");
    return 0;
}
