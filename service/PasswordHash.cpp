/*
 * Turns passwords into self-describing scrypt texts and checks passwords against them, using
 * OpenSSL for the derivation, the random salt and the comparison. hashPassword writes the cost and
 * salt next to the hash; verifyPassword splits the text, repeats the derivation with those stored
 * values and compares the results. Both go through the same scrypt helper, so a change to its
 * output length or to the text layout makes stored hashes stop matching.
 */
#include "service/PasswordHash.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <charconv>
#include <vector>

namespace lrvzq::service {

namespace {

constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

bool scrypt(const std::string &password, const std::vector<unsigned char> &salt, ScryptCost cost,
            std::vector<unsigned char> *out)
{
    EVP_KDF *kdf = EVP_KDF_fetch(nullptr, "SCRYPT", nullptr);
    if (!kdf)
        return false;
    EVP_KDF_CTX *ctx = EVP_KDF_CTX_new(kdf);
    // The context keeps its own reference to the algorithm, so this one can be released at once.
    EVP_KDF_free(kdf);
    if (!ctx)
        return false;
    // The parameter array stores pointers, so these copies must live until the derivation is done.
    // They also give each value the exact width its constructor expects, whatever the size of
    // unsigned long.
    uint64_t n = cost.n;
    uint32_t r = cost.r;
    // scrypt needs about 128 * N * r bytes, so the default cost takes 32 MiB.
    uint32_t p = cost.p;
    // Room for N=2^15, r=8 with some headroom; larger stored costs are refused.
    uint64_t maxmem = 256ULL * 1024 * 1024;
    OSSL_PARAM params[]
        = {OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD,
                                             const_cast<char *>(password.data()), password.size()),
           OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT,
                                             const_cast<unsigned char *>(salt.data()), salt.size()),
           OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &n),
           OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &r),
           OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &p),
           OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &maxmem),
           OSSL_PARAM_construct_end()};
    out->assign(kHashBytes, 0);
    const bool ok = EVP_KDF_derive(ctx, out->data(), out->size(), params) == 1;
    EVP_KDF_CTX_free(ctx);
    return ok;
}

std::string toHex(const std::vector<unsigned char> &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Accepts 1 to 128 bytes as pairs of digits in either case. On failure out may already hold the
// bytes read so far.
bool fromHex(const std::string &hex, std::vector<unsigned char> *out)
{
    if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 256)
        return false;
    out->clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned int v = 0;
        auto [ptr, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
        // The end pointer matters: for "1g" from_chars succeeds after one digit, and only the
        // pointer shows that the second was not used.
        if (ec != std::errc() || ptr != hex.data() + i + 2)
            return false;
        out->push_back(static_cast<unsigned char>(v));
    }
    return true;
}

// Empty parts are kept, so "a$$b" gives three parts and a missing field can't shift the later
// ones.
std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t pos = s.find(sep, start);
        // Without a further separator pos is npos, and substr cuts the huge length down to the
        // rest of the text.
        parts.push_back(s.substr(start, pos - start));
        if (pos == std::string::npos)
            return parts;
        start = pos + 1;
    }
}

// The whole text must be a number that fits T: "8x", an empty text and an overflowing value all
// fail.
template<typename T> bool number(const std::string &text, T *value)
{
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

} // namespace

// An empty result means that the random bytes or the derivation failed, and must not be stored as
// a hash. The fresh salt gives equal passwords different texts.
std::string hashPassword(const std::string &password, ScryptCost cost)
{
    std::vector<unsigned char> salt(kSaltBytes);
    std::vector<unsigned char> hash;
    if (RAND_bytes(salt.data(), int(salt.size())) != 1 || !scrypt(password, salt, cost, &hash))
        return std::string();
    return "scrypt$" + std::to_string(cost.n) + "$" + std::to_string(cost.r) + "$"
           + std::to_string(cost.p) + "$" + toHex(salt) + "$" + toHex(hash);
}

bool verifyPassword(const std::string &password, const std::string &stored)
{
    const std::vector<std::string> parts = split(stored, '$');
    ScryptCost cost;
    std::vector<unsigned char> salt, expected, actual;
    // The count is tested first because the later conditions index parts. The length of expected
    // is fixed here since the comparison below reads kHashBytes from both buffers.
    if (parts.size() != 6 || parts[0] != "scrypt" || !number(parts[1], &cost.n)
        || !number(parts[2], &cost.r) || !number(parts[3], &cost.p) || !fromHex(parts[4], &salt)
        || !fromHex(parts[5], &expected) || expected.size() != kHashBytes)
        return false;
    if (!scrypt(password, salt, cost, &actual))
        return false;
    // CRYPTO_memcmp takes the same time wherever the first difference lies, unlike memcmp.
    return CRYPTO_memcmp(actual.data(), expected.data(), kHashBytes) == 0;
}

} // namespace lrvzq::service
