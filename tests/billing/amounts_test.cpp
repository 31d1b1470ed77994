// The amounts of a month's bills, as a table of cases: one unit per case, one preview of
// 115年1月 over all of them.

#include "billing_fixture.h"

#include "billing/monthbills.h"
#include "engine/decimal.h"

using namespace billing_test;
using billing::Kind;

namespace {

// The key inside unit ties a case to its bill and its notes in the preview, so keys must differ
// between cases. Both texts may be empty, and an empty one is checked too: no items, or no note at
// all.
struct Case {
    const char* name;
    TestUnit unit;
    const char* items;  // "kind amount description | ..." or "" for no receipt
    const char* note;   // part of a note about the unit, or ""
};

// Turns a bill into one comparable line, items in the order of the bill, such as "管理費 1500
// 115年1月管理費". A bill without items gives an empty text.
QString itemsText(const billing::Bill& bill) {
    QStringList parts;
    for (const billing::Item& i : bill.items)
        parts << QStringLiteral("%1 %2 %3").arg(billing::kindName(i.kind)).arg(i.amount).arg(i.description);
    return parts.join(QStringLiteral(" | "));
}

// Starts from plainUnit, billed 每戶 since 2025/01/01, and lets change alter only what the case is
// about. An empty change, as in u04, gives the plain unit.
TestUnit unit(const char* key, std::function<void(TestUnit&)> change) {
    TestUnit u = plainUnit(QString::fromLatin1(key), QStringLiteral("N") + QString::fromLatin1(key));
    change(u);
    return u;
}

std::vector<Case> cases() {
    // The fields are number, E014, E002, status, fee and rent. This space and the next both start
    // in June 2025, one by the date in E014, the other by the ROC text in E002: year 114 plus 1911
    // is 2025.
    const Space rented{"P1", "2025/06/01", "", "承租", "500", "3000"};
    const Space owned{"P2", "", "114年6月1日", "私有", "400", "2000"};
    const Space later{"P3", "2026/02/01", "", "承租", "500", "3000"};
    // 10.025 × 60 is 601.5 and becomes 602; 10.0249 × 60 is 601.494 and becomes 601. Starts count
    // by month, so 2026/01/31 still owes all of January. Without D006 the start comes from D003
    // and D004, or else from the text in D002. In u05 a missing area drops only the management
    // fee, while the 300 is still billed. In u14 the 私有 space pays its fee of 400 but no rent,
    // although 2000 is entered.
    return {
        {"area x rate rounds .5 up", unit("u01", [](TestUnit& u) { u.basis = "面積(坪)"; u.area = "10.025"; }),
         "管理費 602 115年1月管理費 10.025坪×60", ""},
        {"area x rate just below .5 rounds down", unit("u02", [](TestUnit& u) { u.basis = "面積(坪)"; u.area = "10.0249"; }),
         "管理費 601 115年1月管理費 10.0249坪×60", ""},
        {"area with one decimal", unit("u03", [](TestUnit& u) { u.basis = "面積(坪)"; u.area = "47.4"; }),
         "管理費 2844 115年1月管理費 47.4坪×60", ""},
        {"per unit", unit("u04", [](TestUnit&) {}), "管理費 1500 115年1月管理費", ""},
        {"area basis without an area", unit("u05", [](TestUnit& u) { u.basis = "面積(坪)"; u.d009 = "300"; }),
         "網路費 300 115年1月網路費", "沒有面積"},
        {"empty basis", unit("u06", [](TestUnit& u) { u.basis = ""; }), "", "管理費型態空白"},
        {"three monthly amounts, empty and zero make none",
         unit("u07", [](TestUnit& u) { u.d009 = "300"; u.d010 = ""; u.d011 = "0"; }),
         "管理費 1500 115年1月管理費 | 網路費 300 115年1月網路費", ""},
        {"start month at the month", unit("u08", [](TestUnit& u) { u.d006 = "2026/01/31"; }), "管理費 1500 115年1月管理費", ""},
        {"start month after the month", unit("u09", [](TestUnit& u) { u.d006 = "2026/02/01"; }), "", "115年2月才開始繳費"},
        {"start from year and month fields", unit("u10", [](TestUnit& u) { u.d006 = ""; u.d003 = "2026"; u.d004 = "1"; }),
         "管理費 1500 115年1月管理費", ""},
        {"start from the ROC text", unit("u11", [](TestUnit& u) { u.d006 = ""; u.d002 = "115年2月1日"; }), "", "115年2月才開始繳費"},
        {"no readable start", unit("u12", [](TestUnit& u) { u.d006 = ""; u.d002 = ""; }), "", "開繳時間無法辨識"},
        {"no fee row", unit("u13", [](TestUnit& u) { u.feeRow = false; }), "", "沒有管理費設定"},
        {"rented and owned spaces", unit("u14", [&](TestUnit& u) { u.spaces = {rented, owned}; }),
         "管理費 1500 115年1月管理費 | 車位管理費 500 115年1月車位管理費 車位P1 | 車位租金 3000 115年1月車位租金 車位P1"
         " | 車位管理費 400 115年1月車位管理費 車位P2", ""},
        {"a space that starts later", unit("u15", [&](TestUnit& u) { u.spaces = {later}; }), "管理費 1500 115年1月管理費", ""},
    };
}

class Amounts : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected amounts rest on these values: 60 for each 坪, 1500 for each unit, and rent
        // included.
        setSettings(t.db(), {{"rate-per-ping", "60"}, {"per-unit", "1500"}, {"bill-rent", "yes"}});
        std::vector<TestUnit> units;
        for (const Case& c : cases())
            units.push_back(c.unit);
        // All units go into one database, so a single preview also shows that they do not disturb
        // one another.
        addUnits(t.db(), units);
    }
    testing_support::TempDatabase t;
};

TEST_F(Amounts, EachCaseBillsItsItemsAndReportsWhatItLeavesOut) {
    // The year is an ROC year: 115 is 2026, so the month is January 2026.
    const billing::Preview p = billing::previewMonth(t.db(), {115, 1});
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Stays empty when the unit has no bill, which is what a case with empty items expects.
        QString billed;
        for (const billing::Bill& b : p.bills)
            if (b.unitKey == c.unit.key)
                billed = itemsText(b);
        EXPECT_EQ(billed, QString::fromUtf8(c.items));
        QStringList notes;
        for (const billing::Note& n : p.notes)
            if (n.unitKey == c.unit.key)
                notes << n.reason;
        // Looks at the first character, as the note is never null. An empty one demands that there
        // are no notes, so an unexpected report fails as well.
        if (*c.note)
            EXPECT_TRUE(notes.join(u';').contains(QString::fromUtf8(c.note))) << notes.join(u';').toStdString();
        else
            EXPECT_TRUE(notes.isEmpty()) << notes.join(u';').toStdString();
    }
}

TEST_F(Amounts, RentIsLeftOutWhenTheSettingSaysNo) {
    // Overrides the "yes" from SetUp for this test only, since every test gets a fresh fixture.
    // With "yes", u14 would be billed 3000 rent for P1.
    billing::setSetting(t.db(), "bill-rent", "no");
    const billing::Preview p = billing::previewMonth(t.db(), {115, 1});
    for (const billing::Bill& b : p.bills)
        for (const billing::Item& i : b.items)
            EXPECT_NE(i.kind, Kind::SpaceRent) << b.unitKey.toStdString();
}

TEST_F(Amounts, TextInAnAmountFieldIsReportedNeverBilledAsZero) {
    SKIP_ON_SERVER(t);  // a server's integer column cannot hold text; an older file's can
    addUnits(t.db(), {unit("u99", [](TestUnit& u) { u.d009 = "300"; })});
    // Written by plain SQL after the regular insert. SQLite keeps text that is not a number even
    // in an integer column.
    t.sql("UPDATE house4 SET D009 = 'abc' WHERE D001 = 'u99'");
    const billing::Preview p = billing::previewMonth(t.db(), {115, 1});
    for (const billing::Bill& b : p.bills)
        if (b.unitKey == "u99")
            EXPECT_EQ(itemsText(b), QStringLiteral("管理費 1500 115年1月管理費"));
    // One and the same note must name the unit, the field D009 and the reason; the management fee
    // of 1500 is billed all the same.
    bool reported = false;
    for (const billing::Note& n : p.notes)
        reported = reported || (n.unitKey == "u99" && n.reason.contains("D009") && n.reason.contains("不是數字"));
    EXPECT_TRUE(reported);
}

TEST(Money, AreaTimesRateIsExactAndRoundsHalfUpOnce) {
    struct {
        const char* a;
        const char* b;
        qint64 expected;
    } rows[] = {{"47.45", "10", 475}, {"0.005", "100", 1}, {"0.0049", "100", 0}, {"33.3333333333", "3", 100},
                {"1.15", "0.1", 0}, {"12345678901.5", "2", 24691357803}, {"0", "60", 0}, {"-1.5", "1", -2}};
    for (const auto& r : rows)
        EXPECT_EQ(engine::decimal::roundedProduct(QString::fromLatin1(r.a), QString::fromLatin1(r.b)), r.expected) << r.a;
    // The product is beyond the largest qint64, 9223372036854775807, so the result must test as
    // false instead of holding a wrapped number.
    EXPECT_FALSE(engine::decimal::roundedProduct(u"99999999999999999999", u"1"));
}

}  // namespace
