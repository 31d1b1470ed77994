#pragma once
// Small deterministic pieces of the demo community: a seeded random source, people's names,
// national ID numbers with a correct check digit, telephone numbers, plates and dates in the
// forms the program stores.

#include <QDate>
#include <QString>
#include <cstdint>

namespace data {

// splitmix64: the same seed gives the same numbers on every machine and compiler.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // A number in [0, n).
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // True with the given chance in percent.
    bool chance(int percent) { return below(100) < percent; }
    // One of the items.
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) { return items[below(int(N))]; }

private:
    std::uint64_t state_;
};

// A national ID number: letter, sex digit (1 male, 2 female), seven digits made from the
// serial (distinct serials below 10^7 give distinct numbers), and the check digit that makes
// the weighted sum divisible by 10.
QString idNumber(QChar letter, bool male, int serial);

// A Chinese personal name of two or three characters; a family name may be given.
QString personName(DemoRandom& rnd, bool male, const QString& surname = QString());
// A land line in Taipei or a mobile number.
QString phoneNumber(DemoRandom& rnd);
// A car plate ("ABC-1234") or a motorcycle plate ("123-ABC").
QString plate(DemoRandom& rnd, bool car);

// 94年6月19日: ROC year, month and day without leading zeros.
QString rocDate(const QDate& date);
// 2005/06/19
QString gregorianDate(const QDate& date);

}  // namespace data
