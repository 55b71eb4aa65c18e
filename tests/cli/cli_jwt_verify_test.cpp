/*
 * Tests signature checks with `jwt --key` or `--secret`, token creation with `jwt sign`, and how
 * control characters are printed. Verification tests take ready tokens and keys from the fixtures
 * and read the verdict from the last line of output. Signing tests go round in a circle: the tool
 * signs, then verifies its own token with the matching key, and PyJWT checks it too where it is
 * installed. The terminal test compares the same token on a terminal and through a pipe.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/jwt_fixtures.h"
#include "../common/jwt_token.h"
#include "cli_runner.h"

namespace quorvel::testing {
namespace {

// Turns a bare file name from the tables below into a path under the fixture `keys` folder.
std::string key(const std::string &name)
{
    return jwtFixturePath("keys/" + name);
}

// Returns the last line without its line feed. For "a\nb\n" `end` is 3, the search from index 2
// finds the line feed at 1, and the result is "b".
std::string lastLine(const std::string &out)
{
    const std::size_t end = out.size() - (out.ends_with('\n') ? 1 : 0);
    // The search starts before `end` so that it does not find the final line feed itself. For
    // empty text `end - 1` wraps to the largest value, which searches everything and finds
    // nothing.
    const std::size_t start = out.rfind('\n', end - 1);
    return out.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

TEST(CliJwtVerify, EveryAlgorithmVerifiesWithItsKeyAndFailsWithAnother)
{
    const auto tokens = jwtFixtureTokens();
    // The key column mixes raw secrets, PEM keys, a certificate, a private key and a key set, so
    // each form is read at least once. For `jwks.json` the tool has to pick the fitting key from
    // the set.
    const struct {
        const char *alg;
        const char *key;
        const char *other;
    } cases[] = {
        {"HS256", "hs256.secret", "hs512.secret"},       {"HS384", "hs384.secret", "hs256.secret"},
        {"HS512", "hs512.secret", "hs384.secret"},       {"RS256", "rsa_cert.pem", "other_rsa_public.pem"},
        {"RS384", "jwks.json", "other_rsa_public.pem"},  {"RS512", "rsa_public.pem", "other_rsa_public.pem"},
        {"PS256", "jwks.json", "other_rsa_public.pem"},  {"PS384", "rsa_public.pem", "other_rsa_public.pem"},
        {"PS512", "rsa_private.pem", "other_rsa_public.pem"}, {"ES256", "jwks.json", "other_ec256_public.pem"},
        {"ES384", "jwks.json", "ec256_public.pem"},      {"ES512", "ec521_public.pem", "rsa_public.pem"},
        {"EdDSA", "jwks.json", "other_ed25519_public.pem"},
    };
    for (const auto &[alg, good, other] : cases) {
        const CliResult valid = runCli({"jwt", "--key", key(good), tokens.at(alg)});
        EXPECT_EQ(valid.status, 0) << alg << valid.err;
        // "expires in" means the fixture tokens must still be in date when the test runs; an
        // expired one would exit with 1.
        EXPECT_TRUE(lastLine(valid.out).starts_with("Verdict: signature valid · expires in ")) << alg << valid.out;
        // The failing check passes the token on standard input, so both ways of giving it are
        // covered together with a key.
        const CliResult invalid = runCli({"jwt", "--key", key(other)}, tokens.at(alg));
        EXPECT_EQ(invalid.status, 1) << alg;
        // Either refusal is right. A different key of the same kind fails the signature check,
        // while an unfitting kind, such as an RSA key for ES512, can be refused before any
        // signature is computed.
        EXPECT_TRUE(lastLine(invalid.out).starts_with("Verdict: invalid signature") ||
                    lastLine(invalid.out).starts_with("Verdict: not verified: algorithm"))
            << alg << invalid.out;
    }
}

TEST(CliJwtVerify, TellsWhyATokenIsNotGood)
{
    const auto tokens = jwtFixtureTokens();
    const struct {
        // Everything after `jwt`. The two leeway cases share one expired token: 999999999 seconds,
        // about 31 years, moves it back to valid. The plain and the base64 secret both verify the
        // HS256 token, so they must yield the same key.
        std::vector<std::string> args;
        // 0 needs a good signature and a token in date; 1 means the check gave a bad verdict; 2
        // means it could not be made. A malformed token is therefore 2 here, though plain decoding
        // gives 1.
        int status;
        std::string verdict; // the start of the last line, or of standard error for status 2
    } cases[] = {
        {{"--key", key("hs256.secret"), tokens.at("expired")}, 1, "Verdict: signature valid · expired "},
        {{"--key", key("hs256.secret"), "--leeway", "999999999", tokens.at("expired")}, 0, "Verdict: signature valid · expires "},
        {{"--secret", "a-32-byte-secret-for-hs256-tests", tokens.at("HS256")}, 0, "Verdict: signature valid"},
        {{"--secret", "YS6cJk0myJYwACLnH8TuhJ3zr9XlcKNaNXKscDAajWG=", "--secret-encoding", "base64", tokens.at("HS256")},
         0, "Verdict: signature valid"},
        {{"--key", key("rsa_public.pem"), tokens.at("none")}, 1, "Verdict: not verified: alg none is never verified"},
        {{"--key", key("rsa_public.pem"), tokens.at("confused")}, 1,
         "Verdict: not verified: algorithm HS256 does not fit an RSA key"},
        {{"--key", key("rsa1024_public.pem"), tokens.at("weak")}, 1, "Verdict: not verified: the RSA key of 1024 bits is weak"},
        {{"--secret", "s", makeToken(R"({"alg":"HS256"})", R"({"exp":1e300})", "")}, 1,
         "Verdict: invalid signature · exp out of range"},
        {{"--key", "/nonexistent/key.pem", tokens.at("HS256")}, 2, "quorvel-cli: cannot read the key file"},
        {{"--key", "/dev/zero", tokens.at("HS256")}, 2, "quorvel-cli: the key file /dev/zero is not a regular file"},
        {{"--key", "/", tokens.at("HS256")}, 2, "quorvel-cli: the key file / is not a regular file"},
        {{"--secret", "", tokens.at("HS256")}, 2, "quorvel-cli: unreadable key: the secret is empty"},
        {{"--secret", "s", "not.a.token"}, 2, "quorvel-cli: not a valid JWT"},
        {{"--secret", "s", "--leeway", "-1", tokens.at("HS256")}, 2, "quorvel-cli jwt: --leeway takes"},
        {{"--secret", "s", "--key", key("hs256.secret"), tokens.at("HS256")}, 2, "quorvel-cli jwt: give either"},
    };
    for (const auto &[args, status, verdict] : cases) {
        std::vector<std::string> all = {"jwt"};
        all.insert(all.end(), args.begin(), args.end());
        const CliResult result = runCli(all);
        EXPECT_EQ(result.status, status) << verdict << result.err;
        // With status 2 there is no verdict, so the message on standard error is compared instead.
        const std::string text = status == 2 ? result.err : lastLine(result.out);
        // A prefix is enough, because the rest can hold an age that changes with the clock.
        EXPECT_EQ(text.substr(0, verdict.size()), verdict) << result.out << result.err;
    }
    // Without a key nothing is verified, and no verdict is printed.
    EXPECT_EQ(runCli({"jwt", tokens.at("expired")}).out.find("Verdict"), std::string::npos);
}

// Gives each signing test a folder of its own for payload and header files, made before the test
// body and removed after it.
class CliJwtSign : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string &name, const std::string &text)
    {
        const auto path = m_dir / name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before a child process opens the file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        m_dir = std::filesystem::temp_directory_path() / ("quorvel-jwt-sign-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        // Runs even after a failed assertion or a skip in the test body, so no files are left
        // behind.
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
};

TEST_F(CliJwtSign, TokensVerifyHereAndInAnIndependentLibrary)
{
    const auto payload = write("payload.json", R"({"sub":"cli","n":1})");
    const auto header = write("header.json", R"({"kid":"k1"})");
    // An interpreter alone is not enough: the import is tried as well, so a machine without the
    // modules skips the outside check instead of failing it.
    const bool python = std::filesystem::exists("/usr/bin/python3") &&
                        runProgram("/usr/bin/python3", {"-c", "import jwt, cryptography"}).status == 0;
    const struct {
        const char *alg;
        // Signing needs the private half and checking uses the public one. For the HS algorithms
        // both are the same secret file.
        const char *privateKey;
        const char *publicKey;
    } cases[] = {
        {"HS256", "hs256.secret", "hs256.secret"},      {"HS512", "hs512.secret", "hs512.secret"},
        {"RS256", "rsa_private.pem", "rsa_public.pem"}, {"PS384", "rsa_private.jwk", "rsa_public.pem"},
        {"ES256", "ec256_private.pem", "ec256_public.pem"}, {"ES384", "ec384_private.pem", "ec384_public.pem"},
        {"ES512", "ec521_private.pem", "ec521_public.pem"}, {"EdDSA", "ed25519_private.pem", "ed25519_public.pem"},
    };
    for (const auto &[alg, privateKey, publicKey] : cases) {
        const CliResult signedToken = runCli({"jwt", "sign", "--alg", alg, "--key", key(privateKey), "--payload",
                                              payload.string(), "--header", header.string()});
        // Stops the test here, since without a token the steps below would have nothing to check.
        ASSERT_EQ(signedToken.status, 0) << alg << signedToken.err;
        // Drops the line feed printed after the token; left in, it would become part of the
        // signature argument.
        const std::string token = signedToken.out.substr(0, signedToken.out.size() - 1);
        EXPECT_EQ(runCli({"jwt", "--key", key(publicKey), token}).status, 0) << alg;
        if (!python)
            continue;
        // The other library reads the key file itself: bytes for HS, PEM for the rest.
        const std::string check =
            "import jwt, sys\n"
            "alg, path, token = sys.argv[1:]\n"
            "key = open(path, 'rb').read()\n"
            "claims = jwt.decode(token, key, algorithms=[alg])\n"
            "assert claims == {'sub': 'cli', 'n': 1}, claims\n"
            "assert jwt.get_unverified_header(token)['kid'] == 'k1'\n";
        // With `-c`, the script receives these arguments from `sys.argv[1]` on. A bad signature or
        // a failed assert raises an exception and exits nonzero, so status 0 covers signature,
        // claims and `kid` together.
        const CliResult verified = runProgram("/usr/bin/python3", {"-c", check, alg, key(publicKey), token});
        EXPECT_EQ(verified.status, 0) << alg << verified.err;
    }
    // Placed after the loop so that the tool's own checks have run by then. A failure among them
    // still counts as a failure, not as a skip.
    if (!python)
        GTEST_SKIP() << "python3 with PyJWT is not here: signed tokens checked by quorvel-cli only";
}

TEST_F(CliJwtSign, ReadsThePayloadFromStandardInputAndRefusesBadInput)
{
    const CliResult fromStdin = runCli({"jwt", "sign", "--alg", "HS256", "--secret", "s"}, R"({"a":1})");
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
    // Both sides are cut at the last dot, leaving header and payload without the signature. The
    // comparison pins the default header, including the added `typ`, and the order of its members.
    EXPECT_EQ(fromStdin.out.substr(0, fromStdin.out.rfind('.')),
              makeToken(R"({"alg":"HS256","typ":"JWT"})", R"({"a":1})", "").substr(0, fromStdin.out.rfind('.')));
    const struct {
        std::vector<std::string> args;
        std::string input;
        // A wrong command line or a payload that cannot be opened gives 2. Material that was read
        // but cannot be used, such as a public key or an array as payload, gives 1.
        int status;
        std::string err;
    } cases[] = {
        {{"--alg", "none", "--secret", "s"}, "{}", 2, "quorvel-cli jwt sign: unknown algorithm none"},
        {{"--secret", "s"}, "{}", 2, "quorvel-cli jwt sign: --alg is required"},
        {{"--alg", "HS256"}, "{}", 2, "quorvel-cli jwt sign: give either --key or --secret"},
        {{"--alg", "RS256", "--key", key("rsa_public.pem")}, "{}", 1,
         "quorvel-cli: signing needs a private key; this is a public key"},
        {{"--alg", "HS256", "--secret", "s"}, "[]", 1, "quorvel-cli: the payload is not a JSON object"},
        {{"--alg", "HS256", "--secret", "s", "--payload", "/nonexistent.json"}, "", 2, "quorvel-cli: "},
    };
    for (const auto &[args, input, status, err] : cases) {
        std::vector<std::string> all = {"jwt", "sign"};
        all.insert(all.end(), args.begin(), args.end());
        // The payload arrives on standard input, except in the last case, where `--payload` names
        // a file that does not exist.
        const CliResult result = runCli(all, input);
        EXPECT_EQ(result.status, status) << err;
        EXPECT_EQ(result.err.substr(0, err.size()), err);
    }
}

TEST(CliJwtTerminal, ControlCharactersAreEscapedOnATerminalOnly)
{
    // ESC ] 0 ; … BEL retitles a terminal window; ESC [ 2 J clears it; U+009B is CSI in C1 form.
    const std::string token = makeToken(R"({"alg":"\u001b]0;owned\u0007"})", R"({"x":"\u009b2J"})", "sig\x1b[2J");
    const std::string onTerminal = runOnTerminal({"jwt", token});
    // The terminal layer turns each line feed into carriage return and line feed, hence `\r\n`
    // here and plain `\n` in the piped checks.
    EXPECT_NE(onTerminal.find("Algorithm: \\u001b]0;owned\\u0007\r\n"), std::string::npos) << onTerminal;
    EXPECT_NE(onTerminal.find("\"x\": \"\\u009b2J\""), std::string::npos) << onTerminal;
    EXPECT_NE(onTerminal.find("Signature: sig\\u001b[2J\r\n"), std::string::npos) << onTerminal;
    // Searching the whole output also catches a raw escape in a place the checks above do not
    // name.
    EXPECT_EQ(onTerminal.find('\x1b'), std::string::npos);
    EXPECT_EQ(onTerminal.find('\x07'), std::string::npos);

    // Through a pipe the text is exact: JSON escapes stay JSON's, other text passes as it is.
    const CliResult piped = runCli({"jwt", token});
    EXPECT_NE(piped.out.find("Algorithm: \x1b]0;owned\x07\n"), std::string::npos);
    EXPECT_NE(piped.out.find("\"alg\": \"\\u001b]0;owned\\u0007\""), std::string::npos) << piped.out;
    // `\x32` is the digit 2. Written plainly, it would be read as one more hex digit of `\x9b`.
    // JSON demands escapes only below U+0020, so U+009B passes through as its two UTF-8 bytes.
    EXPECT_NE(piped.out.find("\"x\": \"\xc2\x9b\x32J\""), std::string::npos);
    EXPECT_NE(piped.out.find("Signature: sig\x1b[2J\n"), std::string::npos);
}

} // namespace
} // namespace quorvel::testing
