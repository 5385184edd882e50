/*
 * Models the cipher modes on single-block Blowfish calls, so that tests can compare the library's
 * output with it. Both chained modes start from an all-zero block encrypted once under the key,
 * and their output is as long as the input.
 */
#include "tests/crypto/ReferenceBlowfish.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

namespace reference {

namespace {

struct Key
{
    BF_KEY k;
    explicit Key(const QByteArray &key)
    {
        // The key schedule is built once here; encrypt then only reads it and works in place on
        // exactly 8 bytes.
        BF_set_key(&k, int(key.size()), reinterpret_cast<const unsigned char *>(key.constData()));
    }
    void encrypt(unsigned char *b) const { BF_ecb_encrypt(b, b, &k, BF_ENCRYPT); }
};

} // namespace

QByteArray keyTextBytes(const QString &keyText)
{
    QByteArray out;
    for (QChar c : keyText) {
        // Low byte first on any machine: "a" gives 61 00.
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

QByteArray ecbEncrypt(const QByteArray &key, const QByteArray &block8)
{
    // data() detaches the copy, so the caller's block stays unchanged.
    QByteArray b = block8;
    Key(key).encrypt(reinterpret_cast<unsigned char *>(b.data()));
    return b;
}

QByteArray cbcWithTail(const QByteArray &key8, const QByteArray &plain)
{
    const Key key(key8);
    unsigned char cv[8] = {0};
    key.encrypt(cv);
    QByteArray out;
    qsizetype i = 0;
    for (; i + 8 <= plain.size(); i += 8) {
        unsigned char block[8];
        for (int j = 0; j < 8; ++j)
            block[j] = (unsigned char)plain[i + j] ^ cv[j];
        key.encrypt(block);
        out.append(reinterpret_cast<const char *>(block), 8);
        for (int j = 0; j < 8; ++j)
            cv[j] = block[j];
    }
    if (i < plain.size()) {
        // The tail is XORed with the last cipher block encrypted again: 11 bytes make one block
        // and 3 tail bytes.
        key.encrypt(cv);
        for (int j = 0; i + j < plain.size(); ++j)
            out.append(char((unsigned char)plain[i + j] ^ cv[j]));
    }
    return out;
}

QByteArray cfb8(const QByteArray &key8, const QByteArray &plain)
{
    const Key key(key8);
    unsigned char cv[8] = {0};
    key.encrypt(cv);
    QByteArray out;
    for (char p : plain) {
        unsigned char t[8];
        for (int j = 0; j < 8; ++j)
            t[j] = cv[j];
        // Encrypts a copy, because the register itself must survive to be shifted by one byte.
        key.encrypt(t);
        const unsigned char c = (unsigned char)p ^ t[0];
        out.append(char(c));
        for (int j = 0; j < 7; ++j)
            cv[j] = cv[j + 1];
        cv[7] = c;
    }
    return out;
}

} // namespace reference
