/*
 * Signs and checks token bytes with one key, using HMAC for secrets and OpenSSL's EVP digest
 * interface for key pairs. Both directions begin with jwtKeyFits, so the later steps can rely on
 * the key's type and curve matching the algorithm. ECDSA needs an extra conversion: derOfRaw runs
 * before a check and rawOfDer after signing, because OpenSSL works with DER while tokens carry
 * fixed-width R and S. Failures inside the helpers show up as empty strings or false, which the
 * two public functions turn into a refusal or a message.
 */
#include "core/jwt/jwt_signature.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rsa.h>

#include <memory>

namespace quorvel {

namespace {

// A null digest is what the EVP calls expect for Ed25519, so null here is a valid answer and not
// an error.
const EVP_MD *digestOf(JwtAlgorithm algorithm)
{
    switch (algorithm) {
    case JwtAlgorithm::hs256:
    case JwtAlgorithm::rs256:
    case JwtAlgorithm::ps256:
    case JwtAlgorithm::es256:
        return EVP_sha256();
    case JwtAlgorithm::hs384:
    case JwtAlgorithm::rs384:
    case JwtAlgorithm::ps384:
    case JwtAlgorithm::es384:
        return EVP_sha384();
    case JwtAlgorithm::hs512:
    case JwtAlgorithm::rs512:
    case JwtAlgorithm::ps512:
    case JwtAlgorithm::es512:
        return EVP_sha512();
    case JwtAlgorithm::edDsa:
        return nullptr; // Ed25519 hashes by itself
    }
    return nullptr;
}

bool isPss(JwtAlgorithm algorithm)
{
    return algorithm == JwtAlgorithm::ps256 || algorithm == JwtAlgorithm::ps384 || algorithm == JwtAlgorithm::ps512;
}

// Bytes of one of R and S for an ES algorithm.
std::size_t coordinateSize(JwtAlgorithm algorithm)
{
    switch (algorithm) {
    case JwtAlgorithm::es256:
        return 32;
    case JwtAlgorithm::es384:
        return 48;
    case JwtAlgorithm::es512:
        // P-521 numbers have 521 bits, which take 66 bytes (65 bytes hold only 520), so an ES512
        // signature is 132 bytes long.
        return 66;
    default:
        return 0;
    }
}

// Gives the raw MAC, as long as the digest: 32 bytes for HS256. A real MAC has at least that many
// bytes, so callers can read an empty result as failure.
std::string hmac(JwtAlgorithm algorithm, const std::string &secret, std::string_view input)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(digestOf(algorithm), secret.data(), static_cast<int>(secret.size()),
              reinterpret_cast<const unsigned char *>(input.data()), input.size(), out, &length))
        return {};
    return std::string(reinterpret_cast<const char *>(out), length);
}

// Owns the context, so that every return path frees it. The allocation may fail and leave null,
// which is why both users test it before the first EVP call.
struct DigestContext {
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    ~DigestContext()
    {
        EVP_MD_CTX_free(context);
    }
};

// Sets RSA-PSS padding with a salt as long as the digest, as JWA prescribes.
bool preparePss(JwtAlgorithm algorithm, EVP_PKEY_CTX *keyContext)
{
    // The other algorithms keep OpenSSL's default padding. This must run after the EVP init call,
    // which is what fills in keyContext, and before any data is processed.
    if (!isPss(algorithm))
        return true;
    return EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PSS_PADDING) > 0 &&
           EVP_PKEY_CTX_set_rsa_pss_saltlen(keyContext, RSA_PSS_SALTLEN_DIGEST) > 0;
}

// R‖S (each `size` bytes) as the DER that OpenSSL checks; empty when it is not that shape.
std::string derOfRaw(std::string_view raw, std::size_t size)
{
    // The length check also guards the two reads below, which take exactly `size` bytes each. For
    // ES256 only 64 bytes pass.
    if (raw.size() != 2 * size)
        return {};
    const auto bytes = reinterpret_cast<const unsigned char *>(raw.data());
    ECDSA_SIG *sig = ECDSA_SIG_new();
    BIGNUM *r = BN_bin2bn(bytes, static_cast<int>(size), nullptr);
    BIGNUM *s = BN_bin2bn(bytes + size, static_cast<int>(size), nullptr);
    std::string der;
    // ECDSA_SIG_set0 takes over r and s only when it succeeds. Clearing them then keeps the
    // BN_free calls below from freeing them twice; after a failure they are still ours and those
    // calls release them.
    if (sig && r && s && ECDSA_SIG_set0(sig, r, s) == 1) {
        r = s = nullptr; // owned by sig now
        unsigned char *out = nullptr;
        const int length = i2d_ECDSA_SIG(sig, &out);
        if (length > 0)
            der.assign(reinterpret_cast<const char *>(out), static_cast<std::size_t>(length));
        OPENSSL_free(out);
    }
    BN_free(r);
    BN_free(s);
    ECDSA_SIG_free(sig);
    return der;
}

// The reverse of derOfRaw. DER drops leading zeros, so the numbers vary in length, while the token
// form needs a fixed width: an R of 31 bytes under ES256 gets one zero byte in front and the
// result stays 64 bytes. Empty when the DER cannot be read or a number is wider than `size`.
std::string rawOfDer(std::string_view der, std::size_t size)
{
    auto bytes = reinterpret_cast<const unsigned char *>(der.data());
    ECDSA_SIG *sig = d2i_ECDSA_SIG(nullptr, &bytes, static_cast<long>(der.size()));
    if (!sig)
        return {};
    std::string raw(2 * size, '\0');
    auto out = reinterpret_cast<unsigned char *>(raw.data());
    const bool ok = BN_bn2binpad(ECDSA_SIG_get0_r(sig), out, static_cast<int>(size)) == static_cast<int>(size) &&
                    BN_bn2binpad(ECDSA_SIG_get0_s(sig), out + size, static_cast<int>(size)) == static_cast<int>(size);
    ECDSA_SIG_free(sig);
    return ok ? raw : std::string{};
}

} // namespace

bool jwtKeyFits(const JwtKey &key, JwtAlgorithm algorithm)
{
    if (key.type != jwtKeyTypeOf(algorithm))
        return false;
    // Keys without an "alg" of their own, such as those from a plain secret, are not restricted by
    // this test.
    if (!key.alg.empty() && key.alg != jwtAlgorithmName(algorithm))
        return false;
    return key.type != JwtKeyType::ec || key.curve == jwtCurveOf(algorithm);
}

bool checkJwtSignature(JwtAlgorithm algorithm, const JwtKey &key, std::string_view input, std::string_view signature)
{
    if (!jwtKeyFits(key, algorithm))
        return false;
    if (key.type == JwtKeyType::hmac) {
        const std::string expected = hmac(algorithm, key.secret, input);
        // An empty MAC means that HMAC failed and must not match an empty signature. The sizes are
        // compared first because CRYPTO_memcmp reads the same number of bytes from both sides.
        return !expected.empty() && expected.size() == signature.size() &&
               CRYPTO_memcmp(expected.data(), signature.data(), expected.size()) == 0;
    }
    std::string der;
    if (key.type == JwtKeyType::ec) {
        der = derOfRaw(signature, coordinateSize(algorithm));
        if (der.empty())
            return false;
        // The view now points into `der`, which is declared outside this block so that it outlives
        // the verify call.
        signature = der;
    }
    DigestContext digest;
    EVP_PKEY_CTX *keyContext = nullptr;
    // The order matters: init creates keyContext, preparePss adjusts it, and only then is the
    // input processed. The one-shot EVP_DigestVerify is used because Ed25519 does not support
    // feeding data in pieces.
    const bool valid = digest.context &&
                       EVP_DigestVerifyInit(digest.context, &keyContext, digestOf(algorithm), nullptr, key.pkey.get()) == 1 &&
                       preparePss(algorithm, keyContext) &&
                       EVP_DigestVerify(digest.context, reinterpret_cast<const unsigned char *>(signature.data()),
                                        signature.size(), reinterpret_cast<const unsigned char *>(input.data()),
                                        input.size()) == 1;
    // A rejected signature can leave entries in the thread's OpenSSL error queue, where a later,
    // unrelated call would find them.
    ERR_clear_error();
    return valid;
}

JwtResult<std::string> makeJwtSignature(JwtAlgorithm algorithm, const JwtKey &key,
                                                         std::string_view input)
{
    const std::string name(jwtAlgorithmName(algorithm));
    // The comparison relies on the ES algorithms standing next to each other in JwtAlgorithm; a
    // value inserted between them would get a curve in its message as well.
    if (!jwtKeyFits(key, algorithm))
        return JwtFailure(name + " needs " + std::string(jwtKeyTypeText(jwtKeyTypeOf(algorithm))) +
                               (algorithm >= JwtAlgorithm::es256 && algorithm <= JwtAlgorithm::es512
                                    ? " on " + std::string(jwtCurveOf(algorithm))
                                    : std::string()));
    if (key.type == JwtKeyType::hmac) {
        std::string mac = hmac(algorithm, key.secret, input);
        if (mac.empty())
            return JwtFailure("HMAC failed");
        return mac;
    }
    if (!key.hasPrivate)
        return JwtFailure("signing needs a private key; this is a public key");
    DigestContext digest;
    EVP_PKEY_CTX *keyContext = nullptr;
    std::size_t length = 0;
    std::string signature;
    const auto data = reinterpret_cast<const unsigned char *>(input.data());
    // With a null buffer EVP_DigestSign only reports the largest size the signature can have; the
    // second call does the signing.
    bool ok = digest.context &&
              EVP_DigestSignInit(digest.context, &keyContext, digestOf(algorithm), nullptr, key.pkey.get()) == 1 &&
              preparePss(algorithm, keyContext) &&
              EVP_DigestSign(digest.context, nullptr, &length, data, input.size()) == 1;
    if (ok) {
        signature.resize(length);
        ok = EVP_DigestSign(digest.context, reinterpret_cast<unsigned char *>(signature.data()), &length, data,
                            input.size()) == 1;
        // The second call stores the real length, which for ECDSA may be below the maximum: a
        // P-256 signature in DER takes at most 72 bytes and is often 70 or 71. Without this cut,
        // stray zero bytes would follow it.
        signature.resize(length);
    }
    ERR_clear_error();
    if (!ok)
        return JwtFailure("the key could not sign with " + name);
    if (key.type == JwtKeyType::ec) {
        signature = rawOfDer(signature, coordinateSize(algorithm));
        if (signature.empty())
            return JwtFailure("the key could not sign with " + name);
    }
    return signature;
}

} // namespace quorvel
