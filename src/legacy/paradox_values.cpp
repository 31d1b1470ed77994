/*
 * Each converter takes a view of one field's bytes and returns a number, a Value or hex text. The
 * only state kept between calls is one code page table, built when alphaValue first asks cp950()
 * for it and only read afterwards. bcdValue and alphaValue report damage through the Value's
 * problem and repair texts, while longValue has one empty result for both an empty field and a
 * wrong length.
 */
#include "paradox_values.h"

#include <QStringList>
#include <unicode/ucnv.h>

#include <array>
#include <memory>

namespace legacy {
namespace {

// Code page 950 as Windows writes it, from ICU's "windows-950-2000" table: the character of
// every single byte and every two-byte code, or 0 when there is none. Built once.
class Cp950Table {
public:
    Cp950Table() {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* cnv = ucnv_open("windows-950-2000", &status);
        if (U_FAILURE(status))
            return;  // every byte above 0x7F will then be reported as unreadable
        // ICU's default callback puts U+FFFD for bytes it cannot map, and decode would take that
        // as a real character. Stopping turns such bytes into an error, hence into 0.
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        for (int b = 0x01; b <= 0xFF; ++b) {
            const char in[1] = {char(b)};
            single_[size_t(b)] = decode(cnv, in, 1);
        }
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const char in[2] = {char(lead), char(trail)};
                const char16_t c = decode(cnv, in, 2);
                pairs_[size_t(lead << 8 | trail)] = c;
                // A byte counts as a lead byte as soon as one pair starting with it decodes, so
                // the table itself decides and not the loop's range.
                if (c)
                    lead_[size_t(lead)] = true;
            }
        }
        ucnv_close(cnv);
    }
    // Gives 0 for a lead byte even if it also decodes alone, so that alphaValue goes on to read it
    // as half of a pair.
    char16_t single(quint8 b) const { return lead_[b] ? 0 : single_[b]; }
    bool isLead(quint8 b) const { return lead_[b]; }
    char16_t pair(quint8 lead, quint8 trail) const { return pairs_[size_t(lead << 8 | trail)]; }

private:
    static char16_t decode(UConverter* cnv, const char* in, int n) {
        UChar out[4];
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetToUnicode(cnv);
        const int32_t len = ucnv_toUChars(cnv, out, 4, in, n, &status);
        // Only a result of exactly one UTF-16 unit is kept. A lead byte on its own is cut-off
        // input and fails, which leaves its single_ entry at 0.
        return U_SUCCESS(status) && len == 1 ? char16_t(out[0]) : 0;
    }
    std::array<char16_t, 256> single_{};
    std::array<bool, 256> lead_{};
    std::array<char16_t, 0x10000> pairs_{};
};

const Cp950Table& cp950() {
    static const Cp950Table t;
    return t;
}

}  // namespace

std::optional<qint32> longValue(QByteArrayView b) {
    if (b.size() != 4)
        return std::nullopt;
    // The casts to quint8 matter where char is signed: 0x80 would otherwise widen to 0xFFFFFF80
    // and spoil the higher bytes.
    const quint32 raw = quint32(quint8(b[0])) << 24 | quint32(quint8(b[1])) << 16 |
                        quint32(quint8(b[2])) << 8 | quint32(quint8(b[3]));
    if (raw == 0)
        return std::nullopt;
    // Bytes 80 00 00 05 give 5, and 7F FF FF FF give -1.
    return qint32(raw ^ 0x80000000u);
}

// Any value that is not all zeros is read from b[0] to b[16], so the caller must pass the full 17
// bytes, with decimals between 0 and 32. A worked case with two decimals: a first byte of 02 and
// digits ending in FC FF is negative, the digits turn back into ...0300, and the text is "-3".
Value bcdValue(QByteArrayView b, int decimals) {
    Value v;
    bool allZero = true;
    for (char c : b)
        allZero = allZero && c == 0;
    // This has to come before the sign test: a zero first byte looks negative, and an empty field
    // would be reported as damaged. A view of no bytes ends here too.
    if (allZero)
        return v;
    const quint8 head = quint8(b[0]);
    const bool negative = !(head & 0x80);
    // The first byte: 0x80 set for a positive number, 0x40 a flag some writers set (it does not
    // change the value), the low six bits the number's own decimal count.
    if ((head & 0x3F) != decimals) {
        v.problem = QStringLiteral("the number's own decimal count (%1) is not the field's (%2)")
                        .arg(head & 0x3F).arg(decimals);
        v.repair = QStringLiteral("left empty");
        return v;
    }
    QString digits;
    for (int i = 0; i < 32; ++i) {
        const quint8 byte = quint8(b[1 + i / 2]);
        // Even positions take the high half of a byte and odd ones the low half, so digit 0 is the
        // top of b[1] and digit 31 the bottom of b[16].
        int d = i % 2 ? byte & 0x0F : byte >> 4;
        if (negative)
            d = 15 - d;
        // Checked after the complement is undone, so a negative number's half bytes must lie
        // between 6 and 15. The text is still empty at this point, as the repair says.
        if (d > 9) {
            v.problem = QStringLiteral("digit %1 of the number is not a decimal digit").arg(i + 1);
            v.repair = QStringLiteral("left empty");
            return v;
        }
        digits.append(QChar(u'0' + d));
    }
    QString whole = digits.left(32 - decimals);
    QString fraction = digits.mid(32 - decimals);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // Happens only with 32 decimals, when no digit is left for the whole part.
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    v.text = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    // A negative zero is written as plain "0".
    if (negative && v.text != QLatin1String("0"))
        v.text.prepend(u'-');
    return v;
}

Value alphaValue(QByteArrayView b) {
    Value v;
    qsizetype end = b.indexOf('\0');
    if (end < 0)
        end = b.size();
    // Starts on the ending zero itself, which passes the test. Without a zero, end is the full
    // size and the loop does not run.
    for (qsizetype i = end; i < b.size(); ++i) {
        if (b[i] != 0) {
            v.problem = QStringLiteral("bytes after the end of the text");
            v.repair = QStringLiteral("bytes after the end dropped");
            break;
        }
    }
    const Cp950Table& t = cp950();
    v.text.reserve(end);
    QStringList faults;
    for (qsizetype i = 0; i < end; ++i) {
        const quint8 c = quint8(b[i]);
        // ASCII does not go through the table, so it can be read even if the converter failed to
        // open.
        if (c < 0x80) {
            v.text.append(QChar(c));
        } else if (char16_t s = t.single(c)) {
            v.text.append(QChar(s));
        } else if (!t.isLead(c)) {
            faults << QStringLiteral("byte %1 is no character").arg(i + 1);
            v.text.append(u'?');
        } else if (i + 1 >= end) {
            // Nothing is written for the half character. This branch needs the last byte of the
            // text, so its fault is always the last in the list, which the test for "half" below
            // relies on.
            faults << QStringLiteral("half a character at the end");
        } else if (char16_t p = t.pair(c, quint8(b[i + 1]))) {
            v.text.append(QChar(p));
            ++i;
        } else {
            faults << QStringLiteral("bytes %1-%2 are no character").arg(i + 1).arg(i + 2);
            v.text.append(u'?');
            // A second byte that cannot follow a lead byte is read again on its own.
            if (quint8(b[i + 1]) >= 0x40)
                ++i;
        }
    }
    if (!faults.isEmpty()) {
        const bool cut = faults.last().startsWith(QLatin1String("half"));
        // Counted before the heading is prepended, which would add one to the size. With a half
        // character at the end, a second fault is needed to show that some "?" was written.
        const bool replaced = faults.size() > (cut ? 1 : 0);
        faults.prepend(QStringLiteral("not code page 950:"));
        const QString repair = cut && replaced ? QStringLiteral("half character cut, unreadable bytes written as ?")
                               : cut           ? QStringLiteral("half character cut")
                                               : QStringLiteral("unreadable bytes written as ?");
        v.problem = v.problem.isEmpty() ? faults.join(u' ') : faults.join(u' ') + QStringLiteral("; ") + v.problem;
        v.repair = v.repair.isEmpty() ? repair : repair + QStringLiteral("; ") + v.repair;
    }
    return v;
}

QString hex(QByteArrayView bytes) {
    return QString::fromLatin1(bytes.toByteArray().toHex(' ').toUpper());
}

}  // namespace legacy
