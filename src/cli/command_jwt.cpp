// quorvel-cli jwt [--key FILE|--secret TEXT] [--leeway SECONDS] [TOKEN]: decodes a JSON Web
// Token and, given a key, verifies it; quorvel-cli jwt sign: makes one.

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/input.h"
#include "cli/output.h"
#include "cli/terminal_text.h"
#include "core/format_error.h"
#include "core/json/json_writer.h"
#include "core/jwt/jwt_claims.h"
#include "core/jwt/jwt_key.h"
#include "core/jwt/jwt_sign.h"
#include "core/jwt/jwt_utils.h"
#include "core/jwt/jwt_verify.h"

namespace quorvel::cli {

namespace {

constexpr OptionSpec kOptions[] = {
    {"--key", true, "-k"},
    {"--secret", true, ""},
    {"--secret-encoding", true, ""},
    {"--leeway", true, ""},
};

constexpr CommandSpec kJwt = {
    "jwt",
    "Usage: quorvel-cli jwt [--key FILE|--secret TEXT] [--leeway SECONDS] [TOKEN]\n"
    "       quorvel-cli jwt sign --alg ALG (--key FILE|--secret TEXT) [--payload FILE] [--header FILE]\n"
    "Decodes a JSON Web Token given as TOKEN (standard input when absent or \"-\"): algorithm,\n"
    "expiry, header, payload, dates and signature. With a key it then verifies the signature and\n"
    "the time claims (exp, nbf, iat) and prints the verdict.\n"
    "\n"
    "Options:\n"
    "  -k, --key FILE            a PEM public key, certificate or private key, a JWK or JWK Set,\n"
    "                            or else the HMAC secret's bytes (one trailing line feed dropped)\n"
    "      --secret TEXT         the HMAC secret\n"
    "      --secret-encoding ENC how the secret is written: text (the default), base64, base64url\n"
    "      --leeway SECONDS      allowance for clock skew in the time claims (default 0)\n"
    "  -h, --help                print this text\n"
    "\n"
    "Exit status with a key: 0 valid signature and time claims that hold; 1 invalid signature,\n"
    "expired or not yet valid; 2 unreadable key or token.\n"
    "Without a key: 0 decoded, 1 not a token.\n",
    kOptions,
};

constexpr OptionSpec kSignOptions[] = {
    {"--alg", true, ""},
    {"--key", true, "-k"},
    {"--secret", true, ""},
    {"--secret-encoding", true, ""},
    {"--payload", true, ""},
    {"--header", true, ""},
};

// The closing 0 is maxOperands: signing takes its input from options or standard input, so any
// operand is a usage error.
constexpr CommandSpec kSign = {
    "jwt sign",
    "Usage: quorvel-cli jwt sign --alg ALG (--key FILE|--secret TEXT) [--payload FILE] [--header FILE]\n"
    "Prints the compact token of the payload (a JSON object; standard input without --payload)\n"
    "under the header (a JSON object; {\"typ\":\"JWT\"} without --header), its \"alg\" set to ALG.\n"
    "\n"
    "Options:\n"
    "      --alg ALG             HS256, HS384, HS512, RS256, RS384, RS512, PS256, PS384, PS512,\n"
    "                            ES256, ES384, ES512 or EdDSA\n"
    "  -k, --key FILE            an HMAC secret's file, a PEM private key or a private JWK\n"
    "      --secret TEXT         the HMAC secret\n"
    "      --secret-encoding ENC how the secret is written: text (the default), base64, base64url\n"
    "      --payload FILE        the payload's JSON\n"
    "      --header FILE         the header's JSON\n"
    "  -h, --help                print this text\n",
    kSignOptions,
    0,
};

// Puts the expiry in words, relative to now. An "exp" that is present but out of range is tested
// first, so that it is not reported as "no expiry".
std::string expiryStatus(const JwtDecodeResult &token, Instant now)
{
    if (jwtClaimDateKind(token, "exp") == JwtClaimDateKind::outOfRange)
        return "out of range";
    const auto expiry = token.expiresAt();
    if (!expiry)
        return "no expiry";
    // isExpired is dereferenced without a test because an expiry date is known to exist at this
    // point.
    const std::string prefix = *token.isExpired(now) ? "expired " : "expires ";
    return prefix + relativeTime(expiry->instant, now);
}

// Writes the decoded token; throws FormatError when a member cannot be written as JSON.
std::string describe(const JwtDecodeResult &token, Instant now)
{
    std::string out;
    out += "Algorithm: " + token.algorithm().value_or("(not given)") + "\n";
    out += "Expiry: " + expiryStatus(token, now) + "\n";
    out += "Header:\n" + prettyJson(token.header) + "\n";
    out += "Payload:\n" + prettyJson(token.payload) + "\n";
    // Goes through the payload in its own order and adds a line for each time claim. A date that
    // can be shown appears both as a date and relative to now, one out of range is named as such,
    // and a claim that is neither gets no line here, though the payload above still shows it.
    for (const auto &member : token.payload) {
        if (!isJwtTimestampClaim(member.key))
            continue;
        const std::string label = std::string(*jwtClaimDescription(member.key)) + " (" + member.key + "): ";
        if (const auto date = jwtClaimDate(token, member.key))
            out += label + formatJwtDate(*date) + " (" + relativeTime(date->instant, now) + ")\n";
        else if (jwtClaimDateKind(token, member.key) == JwtClaimDateKind::outOfRange)
            out += label + "out of range\n";
    }
    out += "Signature: " + token.signature + "\n";
    return out;
}

// A key file's bytes; none, after saying why on standard error. Only a regular file of a
// sensible size is read: --key /dev/zero must not read forever.
std::optional<std::string> readKeyFile(std::string_view path)
{
    constexpr std::uintmax_t kMaxKeyFileBytes = 1 << 20;
    std::error_code error;
    // A missing path or a failed query passes this test on purpose: opening the file below then
    // fails and gives the "cannot read" message. What must stop here is something that exists but
    // is no regular file, as opening or reading it could block.
    const auto status = std::filesystem::status(std::filesystem::path(path), error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        std::cerr << "quorvel-cli: the key file " << path << " is not a regular file\n";
        return std::nullopt;
    }
    std::ifstream in{std::string(path), std::ios::binary};
    if (!in) {
        std::cerr << "quorvel-cli: cannot read the key file " << path << "\n";
        return std::nullopt;
    }
    // Room for one byte more than the limit: if that byte gets filled, the file is too large, and
    // this is known without reading the rest.
    std::string bytes(kMaxKeyFileBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets the end-of-file and fail bits, which is the normal case;
    // only bad() means a real read error.
    if (in.bad()) {
        std::cerr << "quorvel-cli: cannot read the key file " << path << "\n";
        return std::nullopt;
    }
    // Cuts the buffer to the bytes that were read, so no padding zeros end up in the key.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxKeyFileBytes) {
        std::cerr << "quorvel-cli: the key file " << path << " is larger than a key (1 MiB)\n";
        return std::nullopt;
    }
    return bytes;
}

// The key of --key or --secret; none, after saying why on standard error.
std::optional<JwtKeySet> keyOf(const CommandSpec &command, const ParsedArguments &arguments)
{
    // The encoding is checked before any key is read, so a misspelt name is reported even if the
    // key file is missing too.
    const auto encodingName = arguments.value("--secret-encoding").value_or("text");
    JwtSecretEncoding encoding = JwtSecretEncoding::text;
    if (encodingName == "base64")
        encoding = JwtSecretEncoding::base64;
    else if (encodingName == "base64url")
        encoding = JwtSecretEncoding::base64url;
    else if (encodingName != "text") {
        usageError(command, "--secret-encoding is text, base64 or base64url");
        return std::nullopt;
    }
    JwtResult<JwtKeySet> keys;
    if (const auto secret = arguments.value("--secret")) {
        keys = jwtSecret(*secret, encoding);
    } else {
        // Dereferenced unchecked: both callers make sure that either --key or --secret was given
        // before they call this.
        const std::string_view path = *arguments.value("--key");
        const auto bytes = readKeyFile(path);
        if (!bytes)
            return std::nullopt;
        // An explicit encoding applies to a file only if its content does not look like a key: a
        // file of base64 text is decoded as a secret, while a PEM key is read as a key even with
        // "--secret-encoding base64".
        if (encoding != JwtSecretEncoding::text && !looksLikeJwtKey(*bytes))
            keys = jwtSecret(*bytes, encoding);
        else
            keys = readJwtKeyFile(*bytes);
    }
    if (!keys) {
        std::cerr << "quorvel-cli: unreadable key: " << keys.error() << "\n";
        return std::nullopt;
    }
    return std::move(*keys);
}

// Checks the algorithm and the key before it reads the header and payload, so a mistake in the
// options is reported without waiting for standard input. Status 2 stands for bad usage or
// unreadable input, 1 for a token that could not be signed.
int runSign(std::span<const std::string_view> args)
{
    const ParseResult parsed = parseArguments(kSign, args);
    if (!parsed.arguments)
        return parsed.exitStatus;
    const ParsedArguments &arguments = *parsed.arguments;
    const auto name = arguments.value("--alg");
    if (!name)
        return usageError(kSign, "--alg is required");
    const auto algorithm = jwtAlgorithmNamed(*name);
    if (!algorithm)
        return usageError(kSign, "unknown algorithm " + std::string(*name));
    // Equal answers mean both options or neither, so one test covers the two mistakes.
    if (arguments.has("--key") == arguments.has("--secret"))
        return usageError(kSign, "give either --key or --secret");
    const auto keys = keyOf(kSign, arguments);
    if (!keys)
        return 2;

    // Stays empty without --header, which leaves the default header to signJwt.
    std::string header;
    if (const auto path = arguments.value("--header")) {
        auto input = readInput(*path);
        if (!input)
            return 2;
        header = std::move(input->text);
    }
    auto payload = readInput(arguments.value("--payload").value_or("-"));
    if (!payload)
        return 2;
    const auto token = signJwt(header, payload->text, *algorithm, *keys);
    if (!token) {
        std::cerr << "quorvel-cli: " << token.error() << "\n";
        return 1;
    }
    return finishOutput(writeOutput(*token + "\n"));
}

} // namespace

int runJwt(std::span<const std::string_view> args)
{
    // Only the first argument selects signing; in "jwt --leeway 5 sign" the word "sign" is read as
    // the token. The word itself is cut off before the rest is parsed.
    if (!args.empty() && args.front() == "sign")
        return runSign(args.subspan(1));
    const ParseResult parsed = parseArguments(kJwt, args);
    if (!parsed.arguments)
        return parsed.exitStatus;
    const ParsedArguments &arguments = *parsed.arguments;
    // Also decides the status for a text that is no token: 2 when a verdict was asked for, where 1
    // means a bad signature or time, and 1 when only decoding.
    const bool verifying = arguments.has("--key") || arguments.has("--secret");
    if (arguments.has("--key") && arguments.has("--secret"))
        return usageError(kJwt, "give either --key or --secret");
    std::chrono::seconds leeway{0};
    if (const auto text = arguments.value("--leeway")) {
        long long seconds = -1;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), seconds);
        // The number must use up the whole text, so "5s", "+5" and an empty value are refused. The
        // upper limit of 100 years of 365 days, 3,153,600,000 seconds, keeps time arithmetic with
        // the leeway far from overflow.
        if (error != std::errc{} || end != text->data() + text->size() || seconds < 0 || seconds > 100LL * 365 * 86400)
            return usageError(kJwt, "--leeway takes a number of seconds (0 or more)");
        leeway = std::chrono::seconds{seconds};
    }
    // Loaded before the token, so an unreadable key ends the command without waiting for standard
    // input.
    std::optional<JwtKeySet> keys;
    if (verifying) {
        keys = keyOf(kJwt, arguments);
        if (!keys)
            return 2;
    }

    const std::string_view given = arguments.path();
    std::string text;
    if (given.empty() || given == "-") {
        auto input = readInput("-");
        if (!input)
            return 2;
        text = std::move(input->text);
    } else {
        text = std::string(given);
    }

    const auto token = decodeJwt(text);
    if (!token) {
        std::cerr << "quorvel-cli: not a valid JWT\n";
        return verifying ? 2 : 1;
    }
    // Taken once and used for both the description and the verdict, so the two cannot disagree
    // about a token that expires in between.
    const Instant now = systemNow();
    std::string description;
    // The description is built completely before anything is printed, so a member that cannot be
    // written leaves no half output behind.
    try {
        description = describe(*token, now);
    } catch (const FormatError &error) {
        std::cerr << "quorvel-cli: " << error.message() << '\n';
        return 1;
    }
    int status = 0;
    // Without a key there is no verdict line, and a decoded token gives status 0 even if it has
    // expired.
    if (keys) {
        const JwtVerdict verdict = verifyJwt(text, *keys, now, leeway);
        description += "Verdict: " + jwtVerdictText(verdict, now) + "\n";
        status = verdict.good() ? 0 : 1;
    }
    const int written = finishOutput(writeOutput(forStandardOutput(description)));
    // A failed write replaces the verdict's status, since the caller may not have received the
    // text that explains it.
    return written != 0 ? written : status;
}

} // namespace quorvel::cli
