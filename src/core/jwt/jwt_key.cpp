/*
 * Turns key material in its usual forms (PEM, a JWK or JWK Set, a plain or encoded secret) into a
 * set of keys ready for use. The readers look at how the text begins, build an OpenSSL key or keep
 * the secret's bytes, and pass each OpenSSL key through one function that settles its type, size
 * and curve. Failures travel back as messages in the result, and OpenSSL's own error queue is
 * emptied after its calls. Raw OpenSSL pointers are freed by hand until a shared pointer takes
 * them over.
 */
#include "core/jwt/jwt_key.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <array>
#include <optional>

#include "core/format_error.h"
#include "core/json/json_reader.h"
#include "core/jwt/jwt_base64.h"
#include "core/text/text_utils.h"

namespace quorvel {

namespace {

using Result = JwtResult<JwtKeySet>;

struct PkeyFree {
    void operator()(EVP_PKEY *key) const
    {
        EVP_PKEY_free(key);
    }
};

// Takes over the caller's reference without adding one, so the caller must not free the key
// afterwards.
std::shared_ptr<evp_pkey_st> own(EVP_PKEY *key)
{
    return std::shared_ptr<evp_pkey_st>(key, PkeyFree{});
}

struct Curve {
    std::string_view jwk;     // "crv" of a JWK
    std::string_view openssl; // OpenSSL's group name
    std::size_t size;         // bytes of one coordinate
};

// Searched by OpenSSL name in describe and by JWK name in ecFromJwk. A coordinate is rounded up to
// whole bytes: 521 bits need 66.
constexpr std::array<Curve, 3> kCurves = {{
    {"P-256", "prime256v1", 32},
    {"P-384", "secp384r1", 48},
    {"P-521", "secp521r1", 66},
}};

// Type, size and curve of a key OpenSSL has read; a message for the kinds tokens do not use.
JwtResult<JwtKey> describe(std::shared_ptr<evp_pkey_st> pkey, bool hasPrivate)
{
    JwtKey key;
    key.hasPrivate = hasPrivate;
    EVP_PKEY *raw = pkey.get();
    // OpenSSL reports a key restricted to PSS as a type of its own, so both names have to be asked
    // for.
    if (EVP_PKEY_is_a(raw, "RSA") || EVP_PKEY_is_a(raw, "RSA-PSS")) {
        key.type = JwtKeyType::rsa;
        key.bits = EVP_PKEY_get_bits(raw);
    } else if (EVP_PKEY_is_a(raw, "EC")) {
        key.type = JwtKeyType::ec;
        std::array<char, 64> group{};
        std::size_t length = 0;
        // OpenSSL writes the name into the buffer and its length without the terminating zero into
        // length, which is why the views below are built from both.
        if (EVP_PKEY_get_utf8_string_param(raw, OSSL_PKEY_PARAM_GROUP_NAME, group.data(), group.size(), &length) != 1)
            return JwtFailure("the EC key names no curve");
        for (const Curve &curve : kCurves) {
            if (curve.openssl == std::string_view(group.data(), length))
                key.curve = std::string(curve.jwk);
        }
        // An empty name means that the loop found no match in kCurves.
        if (key.curve.empty())
            return JwtFailure("the EC key's curve " + std::string(group.data(), length) +
                                   " is not one tokens use (P-256, P-384, P-521)");
    } else if (EVP_PKEY_is_a(raw, "ED25519")) {
        key.type = JwtKeyType::ed25519;
    } else {
        return JwtFailure("the key is of a type tokens do not use (RSA, EC, Ed25519)");
    }
    // Moved only now, when raw is no longer needed; every failure above returns with pkey still
    // owning the key, which frees it.
    key.pkey = std::move(pkey);
    return key;
}

// Answers a request for a passphrase with failure, so that decoding an encrypted key ends in an
// error.
int noPassphrase(char *, std::size_t, std::size_t *, const OSSL_PARAM[], void *)
{
    return 0;
}

Result readPem(std::string_view text)
{
    const std::size_t begin = text.find("-----BEGIN ");
    // 11 is the length of "-----BEGIN ", so for "-----BEGIN PUBLIC KEY-----" the label is "PUBLIC
    // KEY". If there is no BEGIN, the sum wraps round to a small offset and the search result
    // means nothing; the check below therefore tests begin as well.
    const std::size_t labelEnd = text.find("-----", begin + 11);
    if (begin == std::string_view::npos || labelEnd == std::string_view::npos)
        return JwtFailure("the PEM text has no BEGIN line");
    const std::string_view label = text.substr(begin + 11, labelEnd - begin - 11);
    // This finds encryption that the label names, as in "ENCRYPTED PRIVATE KEY". Older files state
    // it in a header line below the label; those go on to the decoder and fail there for want of a
    // passphrase.
    if (label.find("ENCRYPTED") != std::string_view::npos)
        return JwtFailure("the private key is encrypted: give it without a passphrase");
    const std::string_view block = text.substr(begin);

    EVP_PKEY *pkey = nullptr;
    if (label == "CERTIFICATE" || label == "X509 CERTIFICATE") {
        // The BIO reads the block in place without a copy, so the text has to outlive it.
        BIO *bio = BIO_new_mem_buf(block.data(), static_cast<int>(block.size()));
        X509 *cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
        BIO_free(bio);
        if (cert) {
            // The public key comes with a reference of its own and survives the freeing of the
            // certificate.
            pkey = X509_get_pubkey(cert);
            X509_free(cert);
        }
    } else {
        // The decoder keeps the address of pkey and stores the key there. No key type and a
        // selection of 0 leave both open, so private and public keys of any type are tried.
        OSSL_DECODER_CTX *decoder =
            OSSL_DECODER_CTX_new_for_pkey(&pkey, "PEM", nullptr, nullptr, 0, nullptr, nullptr);
        if (decoder) {
            OSSL_DECODER_CTX_set_passphrase_cb(decoder, noPassphrase, nullptr);
            auto data = reinterpret_cast<const unsigned char *>(block.data());
            std::size_t length = block.size();
            // The call moves data and length forward past what it has read, hence the local
            // copies.
            if (OSSL_DECODER_from_data(decoder, &data, &length) != 1) {
                EVP_PKEY_free(pkey);
                pkey = nullptr;
            }
            OSSL_DECODER_CTX_free(decoder);
        }
    }
    // The error queue belongs to the thread; entries left in it could be taken for the failure of
    // a later, unrelated call.
    ERR_clear_error();
    if (!pkey)
        return JwtFailure("the PEM text (" + std::string(label) + ") is not a readable key or certificate");
    auto key = describe(own(pkey), label.find("PRIVATE KEY") != std::string_view::npos);
    if (!key)
        return JwtFailure(key.error());
    return JwtKeySet{std::move(*key)};
}

// A member of another kind counts as absent, so callers have one case to handle.
std::optional<std::string> stringMember(const JsonObject &object, std::string_view name)
{
    const JsonValue *value = object.find(name);
    if (!value || value->kind() != JsonValue::Kind::string)
        return std::nullopt;
    return value->asString();
}

// A JWK member holding base64url bytes; none when absent or not base64url.
std::optional<std::string> bytesMember(const JsonObject &object, std::string_view name)
{
    const auto text = stringMember(object, name);
    if (!text)
        return std::nullopt;
    return decodeBase64(*text, Base64Alphabet::url);
}

// Builds an OpenSSL key from parameters, keeping the big numbers alive until it is made.
class KeyBuilder {
public:
    KeyBuilder() : m_builder(OSSL_PARAM_BLD_new()) {}
    ~KeyBuilder()
    {
        for (BIGNUM *number : m_numbers)
            BN_free(number);
        OSSL_PARAM_BLD_free(m_builder);
    }
    KeyBuilder(const KeyBuilder &) = delete;
    KeyBuilder &operator=(const KeyBuilder &) = delete;

    // Reads an unsigned number, most significant byte first. It is stored before it is checked, so
    // the destructor frees it whatever happens next; BN_free accepts null. A failure only clears
    // m_ok, which stays cleared, so callers can add all parts and look at the outcome of make
    // once.
    void number(const char *name, std::string_view bigEndian)
    {
        BIGNUM *number = BN_bin2bn(reinterpret_cast<const unsigned char *>(bigEndian.data()),
                                   static_cast<int>(bigEndian.size()), nullptr);
        m_numbers.push_back(number);
        m_ok = m_ok && number && OSSL_PARAM_BLD_push_BN(m_builder, name, number) == 1;
    }
    // The single buffer allows one octet string per key: a second call would replace the bytes the
    // builder still points at.
    void octets(const char *name, std::string bytes)
    {
        m_octets = std::move(bytes); // the builder keeps a pointer until the key is made
        m_ok = m_ok && OSSL_PARAM_BLD_push_octet_string(m_builder, name, m_octets.data(), m_octets.size()) == 1;
    }
    void text(const char *name, std::string_view value)
    {
        // The copy supplies the terminating zero that a view need not have; the length 0 below
        // tells OpenSSL to look for it. As with octets, there is room for one text per key.
        m_text = std::string(value);
        m_ok = m_ok && OSSL_PARAM_BLD_push_utf8_string(m_builder, name, m_text.c_str(), 0) == 1;
    }

    // Returns a key the caller owns, or null when any part or step failed. The result of
    // EVP_PKEY_fromdata is not looked at, since pkey stays null when it fails. The free functions
    // accept null, so one path cleans up after every outcome.
    EVP_PKEY *make(const char *type, bool keyPair)
    {
        if (!m_builder || !m_ok)
            return nullptr;
        OSSL_PARAM *params = OSSL_PARAM_BLD_to_param(m_builder);
        EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr);
        EVP_PKEY *pkey = nullptr;
        if (params && context && EVP_PKEY_fromdata_init(context) == 1)
            EVP_PKEY_fromdata(context, &pkey, keyPair ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params);
        EVP_PKEY_CTX_free(context);
        OSSL_PARAM_free(params);
        return pkey;
    }

private:
    OSSL_PARAM_BLD *m_builder;
    // Owned here and freed in the destructor, because the builder refers to them until the
    // parameters are made.
    std::vector<BIGNUM *> m_numbers;
    std::string m_text;
    std::string m_octets;
    bool m_ok = true;
};

JwtResult<JwtKey> rsaFromJwk(const JsonObject &jwk)
{
    const auto n = bytesMember(jwk, "n");
    const auto e = bytesMember(jwk, "e");
    // The modulus and the public exponent are needed for private keys too.
    if (!n || !e)
        return JwtFailure("the RSA JWK needs \"n\" and \"e\" in base64url");
    KeyBuilder builder;
    builder.number(OSSL_PKEY_PARAM_RSA_N, *n);
    builder.number(OSSL_PKEY_PARAM_RSA_E, *e);
    const auto d = bytesMember(jwk, "d");
    if (d) {
        builder.number(OSSL_PKEY_PARAM_RSA_D, *d);
        // The order matches the indexes of factors below. These values only speed up private
        // operations; n, e and d make a complete key without them.
        static constexpr std::array<std::pair<const char *, std::string_view>, 5> kFactors = {{
            {OSSL_PKEY_PARAM_RSA_FACTOR1, "p"},
            {OSSL_PKEY_PARAM_RSA_FACTOR2, "q"},
            {OSSL_PKEY_PARAM_RSA_EXPONENT1, "dp"},
            {OSSL_PKEY_PARAM_RSA_EXPONENT2, "dq"},
            {OSSL_PKEY_PARAM_RSA_COEFFICIENT1, "qi"},
        }};
        std::vector<std::string> factors;
        for (const auto &[param, name] : kFactors) {
            const auto value = bytesMember(jwk, name);
            if (!value)
                break;
            factors.push_back(*value);
        }
        // All five or none: with "p" and "q" but no "dp" the loop stops at two values, and the key
        // is built from n, e and d alone.
        if (factors.size() == kFactors.size()) {
            for (std::size_t i = 0; i < kFactors.size(); ++i)
                builder.number(kFactors[i].first, factors[i]);
        }
    }
    EVP_PKEY *pkey = builder.make("RSA", d.has_value());
    ERR_clear_error();
    if (!pkey)
        return JwtFailure("the RSA JWK is not a readable key");
    return describe(own(pkey), d.has_value());
}

JwtResult<JwtKey> ecFromJwk(const JsonObject &jwk)
{
    const auto crv = stringMember(jwk, "crv").value_or("");
    const Curve *curve = nullptr;
    for (const Curve &known : kCurves) {
        if (known.jwk == crv)
            curve = &known;
    }
    if (!curve)
        return JwtFailure("the EC JWK's curve \"" + crv + "\" is not one tokens use (P-256, P-384, P-521)");
    auto x = bytesMember(jwk, "x");
    auto y = bytesMember(jwk, "y");
    // Some writers drop leading zero bytes of a coordinate; put them back.
    for (auto *coordinate : {&x, &y}) {
        // For P-256 a coordinate of 31 bytes gets one zero byte in front. One that is too long is
        // left alone and fails the size check below.
        if (*coordinate && (*coordinate)->size() < curve->size)
            (*coordinate)->insert(0, curve->size - (*coordinate)->size(), '\0');
    }
    if (!x || !y || x->size() != curve->size || y->size() != curve->size)
        return JwtFailure("the EC JWK needs \"x\" and \"y\" of " + std::to_string(curve->size) +
                               " bytes each in base64url");
    KeyBuilder builder;
    builder.text(OSSL_PKEY_PARAM_GROUP_NAME, curve->openssl);
    // The byte 4 marks an uncompressed point, followed by both coordinates at full width: 1 + 32 +
    // 32 = 65 bytes for P-256. This fixed layout is why the padding above matters.
    builder.octets(OSSL_PKEY_PARAM_PUB_KEY, "\x04" + *x + *y);
    const auto d = bytesMember(jwk, "d");
    if (d)
        builder.number(OSSL_PKEY_PARAM_PRIV_KEY, *d);
    EVP_PKEY *pkey = builder.make("EC", d.has_value());
    ERR_clear_error();
    if (!pkey)
        return JwtFailure("the EC JWK is not a point on its curve");
    return describe(own(pkey), d.has_value());
}

JwtResult<JwtKey> okpFromJwk(const JsonObject &jwk)
{
    if (stringMember(jwk, "crv").value_or("") != "Ed25519")
        return JwtFailure("the OKP JWK's curve is not Ed25519");
    const auto x = bytesMember(jwk, "x");
    if (!x || x->size() != 32)
        return JwtFailure("the Ed25519 JWK needs \"x\" of 32 bytes in base64url");
    const auto d = bytesMember(jwk, "d");
    EVP_PKEY *pkey = nullptr;
    // A raw private key is made from d alone, as OpenSSL derives the public half from it. The same
    // condition sets hasPrivate at the end, so the flag tells which of the two calls made the key.
    if (d && d->size() == 32)
        pkey = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                            reinterpret_cast<const unsigned char *>(d->data()), d->size());
    else
        pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                           reinterpret_cast<const unsigned char *>(x->data()), x->size());
    ERR_clear_error();
    if (!pkey)
        return JwtFailure("the Ed25519 JWK is not a readable key");
    return describe(own(pkey), d && d->size() == 32);
}

JwtResult<JwtKey> fromJwk(const JsonObject &jwk)
{
    const auto kty = stringMember(jwk, "kty");
    if (!kty)
        return JwtFailure("the JWK has no \"kty\"");
    JwtResult<JwtKey> key;
    if (*kty == "oct") {
        const auto k = bytesMember(jwk, "k");
        // An empty "k" is valid base64url and decodes to no bytes, so it needs its own test.
        if (!k || k->empty())
            return JwtFailure("the oct JWK needs a non-empty \"k\" in base64url");
        key = JwtKey{};
        key->secret = *k;
        // The same secret both signs and verifies.
        key->hasPrivate = true;
    } else if (*kty == "RSA") {
        key = rsaFromJwk(jwk);
    } else if (*kty == "EC") {
        key = ecFromJwk(jwk);
    } else if (*kty == "OKP") {
        key = okpFromJwk(jwk);
    } else {
        return JwtFailure("the JWK's \"kty\" " + *kty + " is not one tokens use (oct, RSA, EC, OKP)");
    }
    // Both members are optional, and an empty string stands for an absent one. They are copied as
    // written; "alg" is not compared with the key's type here.
    if (key) {
        key->kid = stringMember(jwk, "kid").value_or("");
        key->alg = stringMember(jwk, "alg").value_or("");
    }
    return key;
}

Result readJwk(std::string_view text)
{
    JsonValue value;
    // Only the parser's FormatError becomes a message; any other exception passes through to the
    // caller.
    try {
        value = parseJson(text);
    } catch (const FormatError &error) {
        return JwtFailure("the JWK is not JSON: " + std::string(error.what()));
    }
    if (!value.isObject())
        return JwtFailure("a JWK is a JSON object");
    const JsonObject &object = value.asObject();
    // The presence of "keys" alone decides between a set and a single key, which is returned as a
    // set of one.
    const JsonValue *keys = object.find("keys");
    if (!keys) {
        auto key = fromJwk(object);
        if (!key)
            return JwtFailure(key.error());
        return JwtKeySet{std::move(*key)};
    }
    if (keys->kind() != JsonValue::Kind::array)
        return JwtFailure("the JWK Set's \"keys\" is not an array");
    // Keys of kinds tokens cannot use (encryption keys, other curves) are passed over.
    JwtKeySet set;
    // Reported only when no key was usable, so that a set of nothing but unsupported keys still
    // says why. Members that are not objects leave no message: a set holding just numbers ends as
    // "holds no key".
    std::string firstProblem;
    for (const JsonValue &member : keys->asArray()) {
        if (!member.isObject())
            continue;
        auto key = fromJwk(member.asObject());
        if (key)
            set.push_back(std::move(*key));
        else if (firstProblem.empty())
            firstProblem = key.error();
    }
    if (set.empty())
        return JwtFailure(firstProblem.empty() ? "the JWK Set holds no key" : firstProblem);
    return set;
}

} // namespace

// Judges by the first characters only; whether the rest can be read is for readJwtKeys to find
// out.
bool looksLikeJwtKey(std::string_view text)
{
    const std::string_view start = trimmed(text);
    return start.starts_with("-----BEGIN") || start.starts_with('{');
}

JwtResult<JwtKeySet> readJwtKeys(std::string_view text)
{
    const std::string_view start = trimmed(text);
    if (start.starts_with("-----BEGIN"))
        return readPem(start);
    if (start.starts_with('{'))
        return readJwk(start);
    return JwtFailure("the key is neither PEM nor a JWK");
}

// A plain text secret is taken byte for byte, spaces included. An encoded one is trimmed first,
// since a line break picked up in pasting would be refused as a foreign character.
JwtResult<JwtKeySet> jwtSecret(std::string_view text, JwtSecretEncoding encoding)
{
    JwtKey key;
    key.hasPrivate = true;
    if (encoding == JwtSecretEncoding::text) {
        key.secret = std::string(text);
    } else {
        const auto alphabet = encoding == JwtSecretEncoding::base64 ? Base64Alphabet::standard : Base64Alphabet::url;
        const auto bytes = decodeBase64(trimmed(text), alphabet);
        if (!bytes)
            return JwtFailure(encoding == JwtSecretEncoding::base64 ? "the secret is not base64"
                                                                         : "the secret is not base64url");
        key.secret = *bytes;
    }
    // Tested after decoding, because an empty encoded text decodes without an error.
    if (key.secret.empty())
        return JwtFailure("the secret is empty");
    return JwtKeySet{std::move(key)};
}

JwtResult<JwtKeySet> readJwtKeyFile(std::string_view bytes)
{
    if (looksLikeJwtKey(bytes))
        return readJwtKeys(bytes);
    // Text editors end a file with a line feed that is not part of the secret. Exactly one is
    // dropped: "abc" followed by two keeps the first, and a file holding a single one fails as
    // empty.
    if (bytes.ends_with('\n'))
        bytes.remove_suffix(1);
    return jwtSecret(bytes, JwtSecretEncoding::text);
}

JwtResult<std::string> generateJwtSecret(std::size_t bytes)
{
    // At least 32 bytes, whatever is asked: a request for 16 gives 32. The result is raw bytes,
    // not printable text.
    std::string secret(std::max<std::size_t>(bytes, 32), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(secret.data()), static_cast<int>(secret.size())) != 1) {
        ERR_clear_error();
        return JwtFailure("the random generator failed");
    }
    return secret;
}

} // namespace quorvel
