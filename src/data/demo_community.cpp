/*
 * Generates a made-up housing community and hands it row by row to a RowSink. Builder first fixes
 * a plan of slots and buildings with slotHash, which draws nothing from the shared generator, then
 * writes the community and buildings, the number pools, the units with their detail rows and
 * receipts, and last the spaces let to outsiders. The pools can be written before the units
 * because both read the same plan. Names, amounts and dates come from one seeded generator, so the
 * order of draws shapes the rows. clock_ supplies the time-stamp keys that tie a unit's rows
 * together.
 */
#include "data/demo_community.h"

#include "calendar/roc.h"

#include "data/demo_text.h"

#include <QDateTime>
#include <vector>

namespace data {
namespace {

constexpr int kFloors = 15;
constexpr int kDoorsPerFloor = 4;
// A slot is one planned unit number, counted through all buildings: 60 per building. It is a
// multiple of kDoorsPerFloor, which lets slot % kDoorsPerFloor give the door without removing the
// building first.
constexpr int kSlotsPerBuilding = kFloors * kDoorsPerFloor;
constexpr int kCarSpaces = 36;   // 18 on each of two basement levels
constexpr int kMotoSpaces = 20;

// These are the two status words the consistency check accepts for a pool number.
const QString kIdle = QStringLiteral("閒置");
const QString kInUse = QStringLiteral("使用中");
// The name says "demo, made-up data" from its first characters on, so that nobody takes these
// rows for a real community, even in a narrow column.
const QString kCommunity = QStringLiteral("【示範】翠湖花園社區（虛構資料）");
const QString kStreet = QStringLiteral("台北市文山區木柵路三段");
const QString kPostalCode = QStringLiteral("116");
const QString kOtherStreet = QStringLiteral("新北市新店區北新路二段");
const QString kOtherPostalCode = QStringLiteral("231");

const char* const kCompanies[] = {"宏達實業有限公司", "永豐貿易股份有限公司", "大同企業社", "建興工程有限公司"};
const char* const kCollectors[] = {"王秀琴", "林建志", "張雅惠"};
const char kIdLetters[] = "AAAAABFHT";

// Hash of a slot and a question about it, so that the plan of the pools does not depend on
// the order in which the rows are written.
std::uint64_t slotHash(int slot, int question) {
    // The factor 8 leaves room for questions 0 to 7 per slot without two slots sharing a seed;
    // plan() uses 0 to 2.
    return DemoRandom(std::uint64_t(slot) * 8 + std::uint64_t(question)).next();
}

// A, B, ... Z, AA, AB, ...: the letters of a building.
QString buildingCode(int building) {
    QString code;
    // Counts in base 26 without a zero digit, hence the n - 1 in both places. Building 25 starts
    // at n = 26 and gives "Z"; building 26 starts at 27, gives "A", then n = 1 puts another "A" in
    // front.
    for (int n = building + 1; n > 0; n = (n - 1) / 26)
        code.prepend(QChar(u'A' + (n - 1) % 26));
    return code;
}

// Slot 65 is building 1, remainder 5, so floor 2 and door 2: "B-0202".
QString unitNumber(int slot) {
    const int building = slot / kSlotsPerBuilding;
    const int floor = slot % kSlotsPerBuilding / kDoorsPerFloor + 1;
    const int door = slot % kDoorsPerFloor + 1;
    return QStringLiteral("%1-%2%3").arg(buildingCode(building)).arg(floor, 2, 10, QLatin1Char('0')).arg(door, 2, 10, QLatin1Char('0'));
}

// Index counts from 0 across both levels, 18 to a level: index 20 of building 0 is "A-B2-03". The
// 18 here has to stay in step with kCarSpaces.
QString carSpace(int building, int index) {
    return QStringLiteral("%1-B%2-%3").arg(buildingCode(building)).arg(index / 18 + 1).arg(index % 18 + 1, 2, 10, QLatin1Char('0'));
}

QString motoSpace(int building, int index) {
    return QStringLiteral("%1-M%2").arg(buildingCode(building)).arg(index + 1, 2, 10, QLatin1Char('0'));
}

// 3510 -> "35.1": hundredths as the shortest exact decimal text.
QString hundredths(int value) {
    QString s = QString::number(value / 100);
    const int cents = value % 100;
    // A remainder of 0 adds nothing, 10 adds ".1", and 5 is padded to ".05" so that it can't be
    // read as five tenths.
    if (cents)
        s += cents % 10 ? QStringLiteral(".%1").arg(cents, 2, 10, QLatin1Char('0')) : QStringLiteral(".%1").arg(cents / 10);
    return s;
}

struct SlotPlan {
    bool vacant = false;
    int car = -1;   // index of the car space taken, or -1
    int moto = -1;  // index of the motorcycle space taken, or -1
};

// The taken counts double as the next free index, so the spaces in use are the lowest ones,
// without gaps. writePools and writeOutsiders both depend on that.
struct BuildingPlan {
    int carsTaken = 0;
    int motosTaken = 0;
    bool outsider = false;  // one more car space let to someone outside the community
};

struct Person {
    QString name, id, sex, phone;
};

class Builder {
public:
    // The fixed seed makes a run repeatable. The sink and the progress function are held by
    // reference and must outlive the Builder.
    Builder(int units, RowSink& sink, const std::function<void(int, int)>& progress)
        : units_(units), sink_(sink), progress_(progress), rnd_(20050619) {}

    // plan() has to come first because the later steps read slots_ and buildings_.
    // writeOutsiders() comes after the units because it picks its dates from the time clock_ has
    // reached by then.
    DemoCounts run() {
        plan();
        writeCommunity();
        writePools();
        int done = 0;
        for (int slot = 0; slot < int(slots_.size()); ++slot) {
            if (slots_[size_t(slot)].vacant)
                continue;
            writeUnit(slot);
            if (progress_)
                progress_(++done, units_);
        }
        writeOutsiders();
        return counts_;
    }

private:
    // Decides which slots hold units and which spaces they take, before any row is written.
    void plan() {
        int placed = 0;
        int vacant = 0;
        // Whole floors, and at least one idle unit number, so that the unit-number picker of
        // even the smallest demo has something to offer.
        for (int slot = 0; placed < units_ || slot % kDoorsPerFloor != 0 || vacant == 0; ++slot) {
            const int building = slot / kSlotsPerBuilding;
            // Slots come in ascending order, so a new building begins exactly when its index
            // equals the size. Even indexes (A, C, E and so on) get an outsider.
            if (building == int(buildings_.size())) {
                BuildingPlan b;
                b.outsider = building % 2 == 0;
                buildings_.push_back(b);
            }
            SlotPlan s;
            // Once all units are placed, the remaining slots that fill up the floor are idle. With
            // 4 units and no idle slot by hash, slots 4 to 7 are added as an idle floor; with 0
            // units, slots 0 to 3 are all idle.
            s.vacant = placed == units_ || slotHash(slot, 0) % 20 == 0;
            vacant += s.vacant;
            if (!s.vacant) {
                ++placed;
                BuildingPlan& b = buildings_.back();
                // A building that lets a space to an outsider keeps one car space for it.
                if (slotHash(slot, 1) % 100 < 80 && b.carsTaken < kCarSpaces - (b.outsider ? 1 : 0))
                    s.car = b.carsTaken++;
                // No space is held back here, since outsiders take car spaces only. When the
                // spaces run out, the unit keeps -1 and gets no parking row.
                if (slotHash(slot, 2) % 100 < 25 && b.motosTaken < kMotoSpaces)
                    s.moto = b.motosTaken++;
            }
            slots_.push_back(s);
        }
    }

    void writeCommunity() {
        sink_.add(6, {kCommunity});
        for (int b = 0; b < int(buildings_.size()); ++b)
            sink_.add(7, {buildingName(b)});
        counts_.buildings = int(buildings_.size());
    }

    void writePools() {
        for (int slot = 0; slot < int(slots_.size()); ++slot) {
            const bool idle = slots_[size_t(slot)].vacant;
            sink_.add(9, {unitNumber(slot), idle ? kIdle : kInUse});
            ++counts_.unitNumbers;
            counts_.idleUnitNumbers += idle;
        }
        for (int b = 0; b < int(buildings_.size()); ++b) {
            const BuildingPlan& plan = buildings_[size_t(b)];
            // The outsider's space is the one right after the units' spaces, so it counts as held
            // although no slot has it. With 30 taken and an outsider, indexes 0 to 30 are in use
            // and 31 to 35 idle.
            const int carsHeld = plan.carsTaken + (plan.outsider ? 1 : 0);
            for (int i = 0; i < kCarSpaces; ++i)
                addSpace(carSpace(b, i), i >= carsHeld);
            for (int i = 0; i < kMotoSpaces; ++i)
                addSpace(motoSpace(b, i), i >= plan.motosTaken);
        }
    }

    void addSpace(const QString& number, bool idle) {
        sink_.add(8, {number, idle ? kIdle : kInUse});
        ++counts_.spaceNumbers;
        counts_.idleSpaceNumbers += idle;
    }

    static QString buildingName(int building) { return buildingCode(building) + QStringLiteral("棟"); }

    // A time-stamp key: seconds after the community's first unit was entered.
    static QString timeKey(qint64 seconds) {
        // UTC has no daylight saving jumps, so adding seconds keeps the keys distinct and in
        // order.
        static const QDateTime base(QDate(2004, 3, 1), QTime(9, 0), Qt::UTC);
        return base.addSecs(seconds).toString(QStringLiteral("yyyyMMddhhmmss"));
    }
    // Integer division keeps whole days only: 90000 seconds is one day after the start.
    static QDate dateOf(qint64 seconds) { return QDate(2004, 3, 1).addDays(seconds / 86400); }

    Person newPerson(bool male, const QString& surname = QString(), bool withId = true) {
        Person p;
        p.name = personName(rnd_, male, surname);
        // sizeof counts the closing null of the string, so 1 is taken off. The letter A fills five
        // of the nine places and is drawn that much more often. serial_ moves on only when an ID
        // is made, so no two people are given the same serial.
        if (withId)
            p.id = idNumber(QChar::fromLatin1(kIdLetters[rnd_.below(int(sizeof kIdLetters) - 1)]), male, serial_++);
        p.sex = male ? QStringLiteral("男") : QStringLiteral("女");
        p.phone = phoneNumber(rnd_);
        return p;
    }

    // Adding 100000 keeps the number at six digits; about four in ten people have none.
    QString passNumber() { return rnd_.chance(60) ? QStringLiteral("P%1").arg(100000 + rnd_.below(900000)) : QString(); }

    void writeUnit(int slot) {
        // Each unit moves the clock by at least 40 seconds. Its residents use offsets 1 to 5 and
        // its parking rows 10 and 11, so their stamps never meet each other or the next unit's
        // key. Larger offsets must stay below 40.
        clock_ += 40 + rnd_.below(360);
        const QString key = timeKey(clock_);
        const QDate entered = dateOf(clock_);
        const int building = slot / kSlotsPerBuilding;
        const int floor = slot % kSlotsPerBuilding / kDoorsPerFloor + 1;
        const int door = slot % kDoorsPerFloor + 1;
        const QString number = unitNumber(slot);

        // One roll cut at 65, 90 and 98 gives shares of 65, 25, 8 and 2 percent.
        const int statusRoll = rnd_.below(100);
        const QString status = statusRoll < 65 ? QStringLiteral("自住")
                               : statusRoll < 90 ? QStringLiteral("出租")
                               : statusRoll < 98 ? QStringLiteral("空屋") : QStringLiteral("法拍");
        const int typeRoll = rnd_.below(100);
        // Ground-floor units are shops of either type and never 公司, so company owners occur only
        // from the second floor up.
        const QString type = floor == 1 ? (typeRoll < 50 ? QStringLiteral("店鋪") : QStringLiteral("住宅店鋪"))
                             : typeRoll < 85 ? QStringLiteral("住宅")
                             : typeRoll < 95 ? QStringLiteral("住宅公司") : QStringLiteral("公司");
        // Buildings take every second house number and door 1 has no suffix: building 1, floor 4,
        // door 3 ends in "52號4樓之3".
        const QString address = QStringLiteral("%1%2號%3樓%4")
                                    .arg(kStreet).arg(50 + 2 * building).arg(floor)
                                    .arg(door == 1 ? QString() : QStringLiteral("之%1").arg(door));
        static const int kAreas[] = {3510, 2864, 4250, 3125};
        // Areas are whole hundredths to avoid floating point. Door 1 on the ground floor has 3510
        // + 1230 = 4740, written as "47.4".
        const int area = kAreas[door - 1] + (floor == 1 ? 1230 : 0);
        sink_.add(1, {key, kCommunity, buildingName(building), QString::number(floor), number, status, type,
                      address, hundredths(area), kPostalCode});
        ++counts_.units;

        // The owner: a company for company units, otherwise a person who may live elsewhere.
        const bool company = type == QStringLiteral("公司");
        Person owner;
        if (company) {
            // A company keeps an empty ID and sex, as only newPerson fills those.
            owner.name = QString::fromUtf8(rnd_.pick(kCompanies));
            owner.phone = phoneNumber(rnd_);
        } else {
            owner = newPerson(rnd_.chance(55));
        }
        // A company's unit marked 自住 has no household: it counts neither as lived in by its owner
        // nor as let, so no resident rows follow.
        const bool ownerLivesHere = status == QStringLiteral("自住") && !company;
        const bool hasContact = rnd_.chance(50);
        const QString contact = hasContact ? personName(rnd_, rnd_.chance(50)) : QString();
        const QString contactPhone = hasContact ? phoneNumber(rnd_) : QString();
        // Elements of a braced list are evaluated from left to right, so the draws inside it have
        // a fixed order. Adding, removing or moving a draw changes the values drawn after it.
        sink_.add(2, {key, owner.name, owner.id, owner.sex, rocDate(entered.addDays(-rnd_.below(3650))), passNumber(),
                      owner.phone,
                      ownerLivesHere ? address : QStringLiteral("%1%2號%3樓").arg(kOtherStreet).arg(1 + rnd_.below(300)).arg(1 + rnd_.below(12)),
                      ownerLivesHere ? kPostalCode : kOtherPostalCode, contact, contactPhone});
        ++counts_.owners;

        // Residents: the owner's household, or tenants; nobody in an empty or auctioned unit.
        std::vector<Person> residents;
        const bool let = status == QStringLiteral("出租");
        if (ownerLivesHere || let) {
            const int count = ownerLivesHere ? 1 + rnd_.below(5) : 1 + rnd_.below(4);
            // An owner living here is copied as the first resident, with the same name, ID and
            // phone as in the owner row.
            Person head = ownerLivesHere ? owner : newPerson(rnd_.chance(55));
            residents.push_back(head);
            // The others share the first character of the head's name as surname, and about one in
            // ten has no ID number.
            for (int i = 1; i < count; ++i)
                residents.push_back(newPerson(rnd_.chance(50), head.name.left(1), rnd_.chance(90)));
        }
        for (int i = 0; i < int(residents.size()); ++i) {
            const Person& r = residents[size_t(i)];
            const bool hasContact = rnd_.chance(40);
            sink_.add(3, {key, r.name, r.id, r.sex, ownerLivesHere ? QStringLiteral("自宅") : QStringLiteral("承租"),
                          rocDate(entered.addDays(rnd_.below(30))), passNumber(), r.phone, address, kPostalCode,
                          hasContact ? personName(rnd_, rnd_.chance(50)) : QString(),
                          hasContact ? phoneNumber(rnd_) : QString(), timeKey(clock_ + 1 + i)});
            ++counts_.residents;
        }

        // Fee settings: the start date in its five forms and the days of its month.
        const QDate feeStart = entered.addDays(rnd_.below(60));
        const bool byArea = rnd_.chance(70);
        // A fee of 0 means the service is not taken; writeReceipt then leaves out its item.
        const int internet = rnd_.chance(40) ? (rnd_.chance(50) ? 300 : 500) : 0;
        const int cable = rnd_.chance(50) ? 450 : 0;
        const int other = rnd_.chance(15) ? 200 : 0;
        sink_.add(4, {key, rocDate(feeStart), QString::number(feeStart.year()), QString::number(feeStart.month()),
                      QString::number(feeStart.day()), gregorianDate(feeStart), QString::number(feeStart.daysInMonth()),
                      byArea ? QStringLiteral("面積(坪)") : QStringLiteral("每戶"), QString::number(internet),
                      QString::number(cable), QString::number(other)});
        ++counts_.feeRows;

        // Parking rows: the car and motorcycle spaces the plan gave this unit.
        const SlotPlan& plan = slots_[size_t(slot)];
        // Points into residents, which must not grow from here on. It stays null for a unit that
        // is not let, and the parking rows and the receipt then carry no tenant.
        const Person* tenant = let && !residents.empty() ? &residents.front() : nullptr;
        int parkingFee = 0;
        int row = 0;
        for (const bool car : {true, false}) {
            const int index = car ? plan.car : plan.moto;
            if (index < 0)
                continue;
            const int fee = car ? 500 : 100;
            // Summed for the receipt's parking item: a unit with both spaces pays 500 + 100 = 600.
            parkingFee += fee;
            sink_.add(5, {key, rocDate(feeStart), car ? carSpace(building, index) : motoSpace(building, index), number,
                          owner.name, owner.phone, car ? QStringLiteral("汽車位") : QStringLiteral("機車位"),
                          tenant ? QStringLiteral("承租") : QStringLiteral("私有"), QString::number(fee),
                          tenant ? QString::number(car ? 3000 + 500 * rnd_.below(4) : 600) : QStringLiteral("0"),
                          tenant ? tenant->name : QString(), tenant ? tenant->phone : QString(), plate(rnd_, car),
                          gregorianDate(feeStart), QString::number(feeStart.month()), timeKey(clock_ + 10 + row)});
            ++counts_.parkingRows;
            ++row;
        }

        // The fee by area is 60 per 坪, rounded to a whole amount: 2864 hundredths give (171840 +
        // 50) / 100 = 1718. Other units pay a flat 2000.
        writeReceipt(key, building, number, address, owner.name, tenant ? tenant->name : QString(), feeStart,
                     byArea ? (area * 60 + 50) / 100 : 2000, parkingFee, internet, cable, other);
    }

    // One receipt for the month after the fee start, with an item per kind of fee.
    void writeReceipt(const QString& key, int building, const QString& number, const QString& address,
                      const QString& owner, const QString& tenant, const QDate& feeStart, int management,
                      int parking, int internet, int cable, int other) {
        // Going to the first of the month before adding one avoids short months cutting the day,
        // and December rolls over into January of the next year. The receipt is issued on the
        // 10th.
        const QDate month = QDate(feeStart.year(), feeStart.month(), 1).addMonths(1);
        const QDate issued = month.addDays(9);
        const int methodRoll = rnd_.below(100);
        const QString method = methodRoll < 60 ? QStringLiteral("現金") : methodRoll < 75 ? QStringLiteral("支票") : QStringLiteral("轉帳");
        const bool cheque = method == QStringLiteral("支票");
        // The running count is also the receipt's serial number, starting at 1, and links the
        // items to their receipt.
        const int serial = ++counts_.receipts;
        sink_.add(10, {QString::number(serial), rocDate(issued), number, owner, tenant, kCommunity,
                       buildingName(building), number, address, method, QString::fromUtf8(rnd_.pick(kCollectors)),
                       cheque ? QStringLiteral("FA%1").arg(1000000 + rnd_.below(9000000)) : QString(),
                       method != QStringLiteral("現金") ? QStringLiteral("012-%1-%2").arg(100 + rnd_.below(900)).arg(100000 + rnd_.below(900000)) : QString(),
                       rocDate(month.addDays(24)), key});

        // Drawn once per receipt, so its items are either all paid in full or all open.
        const bool paid = rnd_.chance(85);
        const QString period = calendar::monthOf(month).text();
        struct Item { int code; const char* name; int amount; };
        const Item items[] = {{4101, "管理費", management}, {4102, "停車位管理費", parking}, {4103, "網路費", internet},
                              {4104, "有線電視費", cable}, {4109, "其它費用", other}};
        // Raised only for items written, so the numbering has no gaps: without parking, the
        // internet fee becomes item 2.
        int itemNo = 0;
        for (const Item& item : items) {
            if (item.amount == 0)
                continue;
            // The amount goes to the paid field or to the open one, with 0 in the other, so the
            // two always add up to it.
            const QString amount = QString::number(item.amount);
            sink_.add(11, {QString::number(serial), QString::number(++itemNo), QString::number(month.year() - 1911),
                           QString::number(month.month()), paid ? rocDate(issued) : QString(), QString::number(item.code),
                           QString::fromUtf8(item.name), period + QString::fromUtf8(item.name), QStringLiteral("1"),
                           amount, amount, paid ? amount : QStringLiteral("0"), paid ? QStringLiteral("0") : amount,
                           paid ? QStringLiteral("已沖") : QString(), key});
            ++counts_.items;
        }
    }

    // Car spaces let to people outside the community: parking rows of no unit.
    void writeOutsiders() {
        for (int b = 0; b < int(buildings_.size()); ++b) {
            const BuildingPlan& plan = buildings_[size_t(b)];
            if (!plan.outsider)
                continue;
            // The + 1 includes the last day reached and keeps the bound at 1 or more when the
            // clock has not passed a full day.
            const QDate start = dateOf(86400 * qint64(rnd_.below(int(clock_ / 86400) + 1)));
            const Person tenant = newPerson(rnd_.chance(60), QString(), false);
            // carsTaken is the first index no unit took; plan() kept it free and writePools() has
            // marked it in use.
            sink_.add(5, {QString(), rocDate(start), carSpace(b, plan.carsTaken), QString(), QStringLiteral("管理委員會"),
                          QStringLiteral("02-2938-0000"), QStringLiteral("汽車位"), QStringLiteral("承租"),
                          QStringLiteral("500"), QStringLiteral("3500"), tenant.name, tenant.phone, plate(rnd_, true),
                          gregorianDate(start), QString::number(start.month()), QString()});
            ++counts_.parkingRows;
        }
    }

    const int units_;
    RowSink& sink_;
    const std::function<void(int, int)>& progress_;
    DemoRandom rnd_;
    std::vector<SlotPlan> slots_;
    std::vector<BuildingPlan> buildings_;
    DemoCounts counts_;
    // Seconds since the base time in timeKey; only writeUnit moves it, and only forward.
    qint64 clock_ = 0;
    int serial_ = 1;
};

}  // namespace

DemoCounts buildDemoCommunity(int units, RowSink& sink, const std::function<void(int, int)>& progress) {
    return Builder(units, sink, progress).run();
}

}  // namespace data
