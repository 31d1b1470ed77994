/*
 * Makes up names, ID numbers, phone numbers and plates for demo records, and formats dates. Names,
 * phones and plates draw from the DemoRandom the caller passes in, so each call moves its state on
 * and adding or reordering calls changes what later ones return. ID numbers and dates depend on
 * their arguments alone.
 */
#include "data/demo_text.h"

#include "calendar/roc.h"

namespace data {
namespace {

// Letter values of the ID number: position in this order plus 10.
constexpr char kLetterOrder[] = "ABCDEFGHJKLMNPQRSTUVXYWZIO";

int letterValue(QChar c) {
    for (int i = 0; kLetterOrder[i]; ++i)
        if (QChar(kLetterOrder[i]) == c.toUpper())
            return i + 10;
    return 0;
}

const char* const kSurnames[] = {
    "陳", "林", "黃", "張", "李", "王", "吳", "劉", "蔡", "楊", "許", "鄭", "謝", "洪", "郭",
    "邱", "曾", "廖", "賴", "徐", "周", "葉", "蘇", "莊", "呂", "江", "何", "蕭", "羅", "高",
};
const char* const kMaleChars[] = {
    "志", "明", "建", "宏", "俊", "傑", "家", "豪", "文", "雄", "國", "華", "信", "宗", "翰",
    "偉", "誠", "冠", "廷", "正", "仁", "德", "昌", "榮",
};
const char* const kFemaleChars[] = {
    "淑", "芬", "美", "玲", "雅", "婷", "怡", "君", "秀", "惠", "佩", "珊", "慧", "雯", "筱",
    "涵", "靜", "宜", "麗", "珍", "萍", "琪", "欣", "瑩",
};
const char* const kAreaCodes[] = {"2234", "2236", "2938", "2939", "8661", "2230"};

// Kept as text because leading zeros count; uses one draw per digit.
QString digits(DemoRandom& rnd, int count) {
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + rnd.below(10));
    return s;
}

}  // namespace

std::uint64_t DemoRandom::next() {
    // Only this addition changes the state, wrapping modulo 2^64; the lines below mix a copy.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

QString idNumber(QChar letter, bool male, int serial) {
    const int value = letterValue(letter);
    // Multiplying by a number prime to 10^7 spreads consecutive serials over the range while
    // keeping distinct serials distinct.
    const long long body = (static_cast<long long>(serial) * 7919 + 1234567) % 10000000;
    // Padding to seven digits keeps the body at positions 2 to 8, where the weighting loop reads
    // it.
    QString text = QString(letter.toUpper()) + QChar(male ? u'1' : u'2')
                   + QStringLiteral("%1").arg(body, 7, 10, QLatin1Char('0'));
    int sum = value / 10 + (value % 10) * 9;
    for (int i = 1; i <= 8; ++i)
        sum += (9 - i) * text.at(i).digitValue();
    // For A, male, serial 0 the body is 1234567 and the sum 93, so the digit is 7. The outer % 10
    // turns 10 into 0 when the sum already ends in 0.
    text += QChar(u'0' + (10 - sum % 10) % 10);
    return text;
}

QString personName(DemoRandom& rnd, bool male, const QString& surname) {
    QString name = surname.isEmpty() ? QString::fromUtf8(rnd.pick(kSurnames)) : surname;
    const int given = rnd.chance(85) ? 2 : 1;
    QString previous;
    for (int i = 0; i < given; ++i) {
        QString c;
        // Redraws until the character differs from the one before, so a given name never doubles a
        // character; the number of draws therefore varies.
        do
            c = QString::fromUtf8(male ? rnd.pick(kMaleChars) : rnd.pick(kFemaleChars));
        while (c == previous);
        name += c;
        previous = c;
    }
    return name;
}

QString phoneNumber(DemoRandom& rnd) {
    if (rnd.chance(60))
        return QStringLiteral("09%1-%2-%3").arg(digits(rnd, 2), digits(rnd, 3), digits(rnd, 3));
    return QStringLiteral("02-%1-%2").arg(QString::fromLatin1(rnd.pick(kAreaCodes)), digits(rnd, 4));
}

QString plate(DemoRandom& rnd, bool car) {
    // Letters are drawn first for both kinds, though a motorcycle plate shows its digits first.
    QString letters;
    for (int i = 0; i < 3; ++i)
        letters += QChar(u'A' + rnd.below(26));
    return car ? letters + u'-' + digits(rnd, 4) : digits(rnd, 3) + u'-' + letters;
}

QString rocDate(const QDate& date) {
    return calendar::dayText(date);
}

QString gregorianDate(const QDate& date) { return date.toString(QStringLiteral("yyyy/MM/dd")); }

}  // namespace data
