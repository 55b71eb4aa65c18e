// quorvel-cli jwt [TOKEN]: decodes a JSON Web Token without verifying it.

#include <iostream>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/input.h"
#include "cli/output.h"
#include "core/format_error.h"
#include "core/json/json_writer.h"
#include "core/jwt/jwt_claims.h"
#include "core/jwt/jwt_utils.h"

namespace quorvel::cli {

namespace {

std::string expiryStatus(const JwtDecodeResult &token, JwtInstant now)
{
    const auto expiry = token.expiresAt();
    if (!expiry)
        return "no expiry";
    const std::string prefix = *token.isExpired(now) ? "expired " : "expires ";
    return prefix + relativeTime(expiry->instant, now);
}

// Writes the decoded token; throws FormatError when a member cannot be written as JSON.
std::string describe(const JwtDecodeResult &token, JwtInstant now)
{
    std::string out;
    out += "Algorithm: " + token.algorithm().value_or("(not given)") + "\n";
    out += "Expiry: " + expiryStatus(token, now) + "\n";
    out += "Header:\n" + prettyJson(token.header) + "\n";
    out += "Payload:\n" + prettyJson(token.payload) + "\n";
    for (const auto &member : token.payload) {
        const auto date = jwtClaimDate(token, member.key);
        if (!date)
            continue;
        out += std::string(*jwtClaimDescription(member.key)) + " (" + member.key + "): " + formatJwtDate(*date) + " (" +
               relativeTime(date->instant, now) + ")\n";
    }
    out += "Signature: " + token.signature + "\n";
    return out;
}

constexpr CommandSpec kJwt = {
    "jwt",
    "Usage: quorvel-cli jwt [TOKEN]\n"
    "Decodes a JSON Web Token given as TOKEN (standard input when absent or \"-\") without\n"
    "verifying its signature: algorithm, expiry, header, payload, dates and signature.\n"
    "\n"
    "Options:\n"
    "  -h, --help          print this text\n",
    {},
};

} // namespace

int runJwt(std::span<const std::string_view> args)
{
    const ParseResult parsed = parseArguments(kJwt, args);
    if (!parsed.arguments)
        return parsed.exitStatus;
    const std::string_view given = parsed.arguments->path();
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
        return 1;
    }
    std::string description;
    try {
        description = describe(*token, currentInstant());
    } catch (const FormatError &error) {
        std::cerr << "quorvel-cli: " << error.message() << '\n';
        return 1;
    }
    return finishOutput(writeOutput(description));
}

} // namespace quorvel::cli
