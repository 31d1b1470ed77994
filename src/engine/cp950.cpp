#include "engine/cp950.h"

#include <unicode/ucnv.h>

#include <array>
#include <memory>
#include <mutex>

namespace engine::cp950 {
namespace {

// Code of every BMP character in code page 950: 0..0xFF for a single byte, a two-byte code
// as hi*256+lo, or -1 when the code page has no such character. Built once from ICU's
// Windows table (the "windows-950-2000" converter; plain "cp950" is IBM's different table).
class CodeTable {
public:
    CodeTable() {
        codes_.fill(-1);
        UErrorCode status = U_ZERO_ERROR;
        UConverter* cnv = ucnv_open("windows-950-2000", &status);
        if (U_FAILURE(status))
            return;  // every non-ASCII character will then count as unfit
        ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        for (int cp = 0; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;  // lone surrogates are never text
            UChar in = UChar(cp);
            char out[8];
            status = U_ZERO_ERROR;
            ucnv_resetFromUnicode(cnv);
            int32_t n = ucnv_fromUChars(cnv, out, sizeof out, &in, 1, &status);
            if (U_FAILURE(status))
                continue;
            if (n == 1)
                codes_[size_t(cp)] = uint8_t(out[0]);
            else if (n == 2)
                codes_[size_t(cp)] = (int(uint8_t(out[0])) << 8) | uint8_t(out[1]);
        }
        ucnv_close(cnv);
        // The converter maps U+0000 to 0x00; a NUL cannot be part of a stored text.
        codes_[0] = -1;
    }
    int code(char16_t c) const { return codes_[c]; }

private:
    std::array<int32_t, 0x10000> codes_{};
};

const CodeTable& table() {
    static const CodeTable t;
    return t;
}

int charBytes(int code) { return code < 0 ? 2 : (code > 0xFF ? 2 : 1); }

// Sort key of one character: its bytes, or a value after every code for characters the code
// page lacks (ordered among themselves by code point).
uint32_t sortKey(char16_t c) {
    int code = table().code(c);
    if (code < 0)
        return 0x1000000u + c;
    if (code <= 0xFF)
        return uint32_t(code) << 8;  // compares by its byte against the lead byte of a pair
    return uint32_t(code);
}

}  // namespace

std::optional<QByteArray> encode(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar ch : text) {
        int code = table().code(ch.unicode());
        if (code < 0)
            return std::nullopt;
        if (code > 0xFF)
            out.append(char(code >> 8));
        out.append(char(code & 0xFF));
    }
    return out;
}

std::optional<QString> decode(const QByteArray& bytes) {
    if (bytes.contains('\0'))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, void (*)(UConverter*)> cnv(ucnv_open("windows-950-2000", &status), ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    QString out(bytes.size() + 1, Qt::Uninitialized);
    const int32_t n = ucnv_toUChars(cnv.get(), reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                    bytes.constData(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    out.truncate(n);
    return out;
}

std::optional<QString> firstUnfit(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar ch = text[i];
        if (table().code(ch.unicode()) >= 0)
            continue;
        if (ch.isHighSurrogate() && i + 1 < text.size())
            return text.mid(i, 2);
        return QString(ch);
    }
    return std::nullopt;
}

int byteLength(const QString& text) {
    int n = 0;
    for (QChar ch : text)
        n += charBytes(table().code(ch.unicode()));
    return n;
}

QString truncate(const QString& text, int maxBytes) {
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        n += charBytes(table().code(text[i].unicode()));
        if (n > maxBytes)
            return text.left(i);
    }
    return text;
}

int compare(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        uint32_t ka = sortKey(a[i].unicode()), kb = sortKey(b[i].unicode());
        if (ka != kb) {
            // A single byte against a pair with the same lead byte cannot happen (single bytes
            // are below 0x80, lead bytes above), so comparing the keys compares the bytes.
            return ka < kb ? -1 : 1;
        }
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

QByteArray orderKey(QStringView text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar ch : text) {
        const int code = table().code(ch.unicode());
        if (code < 0) {
            out.append(char(0xFF));
            out.append(char(ch.unicode() >> 8));
            out.append(char(ch.unicode() & 0xFF));
        } else {
            if (code > 0xFF)
                out.append(char(code >> 8));
            out.append(char(code & 0xFF));
        }
    }
    return out;
}

}  // namespace engine::cp950
