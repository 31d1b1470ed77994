// dalou-admin demo: a consistent, valid and repeatable demo community.

#include "admin_process.h"

#include "data/tables.h"
#include "engine/cp950.h"
#include "engine/database.h"
#include "engine/dataset.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

using admin_test::AdminHome;

namespace {

// The national ID number rule, written independently of the tool: letter value (in the
// order below, from 10), tens digit x1, units digit x9, digits weighted 8..1, check digit x1.
bool validId(const QString& id) {
    static const QString order = QStringLiteral("ABCDEFGHJKLMNPQRSTUVXYWZIO");
    // The length is tested first, so the characters read below exist.
    if (id.size() != 10 || (id[1] != u'1' && id[1] != u'2'))
        return false;
    const int letter = int(order.indexOf(id[0].toUpper())) + 10;
    // A character that is not in the list has index -1, which gives 9 here.
    if (letter < 10)
        return false;
    // For A123456789 the letter gives 1 + 0 * 9 = 1 and the weighted digits add 129. The sum of
    // 130 is divisible by 10, so the number is valid.
    int sum = letter / 10 + letter % 10 * 9;
    const int weights[] = {8, 7, 6, 5, 4, 3, 2, 1, 1};
    for (int i = 1; i < 10; ++i) {
        if (!id[i].isDigit())
            return false;
        sum += weights[i - 1] * id[i].digitValue();
    }
    return sum % 10 == 0;
}

// The tests share one demo community of 50 units, built once for the suite because each run of the
// tool is a separate step with its own database. They only read it; the test that runs the command
// again does so in a home of its own.
class AdminDemo : public ::testing::Test {
protected:
    // The result is kept rather than asserted here, and SetUp() then checks it before each test,
    // so a failed demo run stops every test with the tool's own message.
    static void SetUpTestSuite() {
        home_ = new AdminHome;
        const auto r = home_->run({QStringLiteral("demo"), QStringLiteral("--units"), QStringLiteral("50")});
        exit_ = r.exitCode;
        err_ = r.err;
    }
    static void TearDownTestSuite() {
        delete home_;
        home_ = nullptr;
    }
    void SetUp() override { ASSERT_EQ(exit_, 0) << err_.toStdString(); }

    // Each row has one column ahead of the table's fields, so field n, counted from 1, is at index
    // n: in house1, u[1] is A001 and u[5] is A005. Ordering by rid makes two databases comparable
    // row by row.
    static std::vector<QStringList> all(const QString& table) {
        return home_->rows(QStringLiteral("SELECT * FROM %1 ORDER BY rid").arg(table));
    }
    // Checks one pool (number, status) against its holders' numbers: "使用中" exactly when held, each number held once.
    static void expectPoolConsistent(const QString& poolQuery, const QString& holdersQuery) {
        // First pass: each number of the pool with its status, where a repeated number is an
        // error.
        QHash<QString, QString> status;
        for (const auto& r : home_->rows(poolQuery)) {
            EXPECT_FALSE(status.contains(r[0])) << "planned twice: " << r[0].toStdString();
            status.insert(r[0], r[1].trimmed());
        }
        QSet<QString> held;
        for (const auto& r : home_->rows(holdersQuery)) {
            EXPECT_FALSE(held.contains(r[0])) << "held twice: " << r[0].toStdString();
            held.insert(r[0]);
            // A held number that the pool does not have yields an empty status and fails here too.
            EXPECT_EQ(status.value(r[0]), QStringLiteral("使用中")) << r[0].toStdString();
        }
        // The other direction: whatever is marked in use must have a holder, and everything else
        // must be marked idle.
        int idle = 0;
        for (auto it = status.cbegin(); it != status.cend(); ++it) {
            if (it.value() == QStringLiteral("使用中"))
                EXPECT_TRUE(held.contains(it.key())) << "in use but not held: " << it.key().toStdString();
            else {
                ++idle;
                EXPECT_EQ(it.value(), QStringLiteral("閒置"));
            }
        }
        // Both kinds must occur, otherwise the checks above could pass on empty tables.
        EXPECT_GT(idle, 0);
        EXPECT_GT(held.size(), 0);
    }

    static AdminHome* home_;
    static int exit_;
    static QString err_;
};

AdminHome* AdminDemo::home_ = nullptr;
// Not 0, so the tests cannot pass on a result that was never set.
int AdminDemo::exit_ = -1;
QString AdminDemo::err_;

}  // namespace

// (Its progress bar is drawn on a terminal only: see admin_export_test.cpp.)
TEST_F(AdminDemo, CreatesTheDatabaseWithEveryTableFilled) {
    EXPECT_EQ(home_->scalar(QStringLiteral("SELECT count(*) FROM house1")), QStringLiteral("50"));
    // house1 was counted exactly; the ten other tables need at least one row each.
    for (int n = 2; n <= 11; ++n)
        EXPECT_NE(home_->scalar(QStringLiteral("SELECT count(*) FROM house%1").arg(n)), QStringLiteral("0")) << n;
}

TEST_F(AdminDemo, PoolsAreInUseExactlyWhereHeld) {
    // An empty number means that nothing is held, so such rows are left out of the holders.
    expectPoolConsistent(QStringLiteral("SELECT I001, I002 FROM house9"),
                         QStringLiteral("SELECT A005 FROM house1 WHERE A005 <> ''"));
    expectPoolConsistent(QStringLiteral("SELECT H001, H002 FROM house8"),
                         QStringLiteral("SELECT E003 FROM house5 WHERE E003 <> ''"));
}

TEST_F(AdminDemo, UnitKeysAreUniqueTimeStampsAndDetailRowsLinkToThem) {
    // The pattern alone would accept 20240230120000; parsing the key as a date and time as well
    // rejects 30 February.
    static const QRegularExpression fourteen(QStringLiteral("^[0-9]{14}$"));
    QHash<QString, QString> unitNumber;  // A001 -> A005
    const QString community = home_->scalar(QStringLiteral("SELECT F001 FROM house6"));
    QSet<QString> buildings;
    for (const auto& r : all(QStringLiteral("house7")))
        buildings.insert(r[1]);
    // This loop fills unitNumber, which the checks of the other tables below depend on.
    for (const auto& u : all(QStringLiteral("house1"))) {
        EXPECT_TRUE(fourteen.match(u[1]).hasMatch()) << u[1].toStdString();
        EXPECT_TRUE(QDateTime::fromString(u[1], QStringLiteral("yyyyMMddhhmmss")).isValid()) << u[1].toStdString();
        EXPECT_FALSE(unitNumber.contains(u[1]));
        unitNumber.insert(u[1], u[5]);
        EXPECT_EQ(u[2], community);
        EXPECT_TRUE(buildings.contains(u[3])) << u[3].toStdString();
        EXPECT_FALSE(u[5].isEmpty());
    }
    // One owner and one fee row per unit; residents and parking rows of existing units only.
    for (const QString& table : {QStringLiteral("house2"), QStringLiteral("house4")}) {
        // Since each key is a known unit, equal sizes at the end mean that no unit lacks a row in
        // the table.
        QSet<QString> seen;
        for (const auto& r : all(table)) {
            EXPECT_TRUE(unitNumber.contains(r[1])) << table.toStdString();
            seen.insert(r[1]);
        }
        EXPECT_EQ(seen.size(), unitNumber.size()) << table.toStdString();
    }
    for (const auto& r : all(QStringLiteral("house3"))) {
        EXPECT_TRUE(unitNumber.contains(r[1]));
        EXPECT_TRUE(fourteen.match(r[13]).hasMatch()) << "C013 " << r[13].toStdString();
    }
    for (const auto& r : all(QStringLiteral("house5"))) {
        if (r[1].isEmpty()) {  // a space let to someone of no unit
            EXPECT_TRUE(r[4].isEmpty());
            continue;
        }
        ASSERT_TRUE(unitNumber.contains(r[1]));
        EXPECT_EQ(r[4], unitNumber.value(r[1])) << "E004 must copy the unit's A005";
        EXPECT_TRUE(fourteen.match(r[16]).hasMatch()) << "E016 " << r[16].toStdString();
    }
}

TEST_F(AdminDemo, IdNumbersAreValidAndMatchTheSex) {
    // The checker is tried on a known number first. With 8 as the last digit the sum is 129, so
    // that one must fail.
    ASSERT_TRUE(validId(QStringLiteral("A123456789")));  // the rule's own worked example
    ASSERT_FALSE(validId(QStringLiteral("A123456788")));
    int checked = 0;
    const struct { const char* sql; } queries[] = {{"SELECT B003, B004 FROM house2"}, {"SELECT C003, C004 FROM house3"}};
    for (const auto& q : queries) {
        for (const auto& r : home_->rows(QString::fromLatin1(q.sql))) {
            // A person without a number is skipped, and the count at the end makes sure that
            // enough numbers were really checked.
            if (r[0].isEmpty())
                continue;
            ++checked;
            EXPECT_TRUE(validId(r[0])) << r[0].toStdString();
            // The digit after the letter gives the sex: 1 for male and 2 for female.
            EXPECT_EQ(r[1], r[0][1] == u'1' ? QStringLiteral("男") : QStringLiteral("女")) << r[0].toStdString();
        }
    }
    EXPECT_GT(checked, 50);
}

TEST_F(AdminDemo, FeeStartDateIsStoredInItsFiveFormsWithTheDaysOfItsMonth) {
    for (const auto& r : all(QStringLiteral("house4"))) {
        const QDate d(r[3].toInt(), r[4].toInt(), r[5].toInt());
        // Fatal, because the other forms are all derived from this date.
        ASSERT_TRUE(d.isValid()) << r[3].toStdString() << "/" << r[4].toStdString() << "/" << r[5].toStdString();
        // The year is counted from 1911. 5 March 2024 must be stored as 113年3月5日 here, as
        // 2024/03/05 in the next field and with 31 days in the one after.
        EXPECT_EQ(r[2], QStringLiteral("%1年%2月%3日").arg(d.year() - 1911).arg(d.month()).arg(d.day()));
        EXPECT_EQ(r[6], d.toString(QStringLiteral("yyyy/MM/dd")));
        EXPECT_EQ(r[7], QString::number(d.daysInMonth()));
        EXPECT_TRUE(r[8] == QStringLiteral("面積(坪)") || r[8] == QStringLiteral("每戶")) << r[8].toStdString();
    }
}

TEST_F(AdminDemo, EveryValueFitsItsFieldInCodePage950) {
    // Decimals are stored without trailing zeros: 60 and 60.5 match, 60.50 and 60. do not.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+(\\.[0-9]*[1-9])?$"));
    // Walks the schema itself, so a table or field added there is checked without a change here.
    for (const auto& table : data::schema().tables()) {
        for (const auto& r : all(table.name())) {
            for (int i = 0; i < table.fieldCount(); ++i) {
                const auto& f = table.field(i);
                const QString& v = r[i + 1];
                if (v.isEmpty())
                    continue;
                SCOPED_TRACE((f.name + u' ' + v).toStdString());
                switch (f.kind) {
                case engine::FieldKind::Text: {
                    // The size limit counts encoded bytes, not characters: a Chinese character
                    // takes two in this code page. Text that cannot be encoded has no value, hence
                    // the fatal check before the size is read.
                    const auto bytes = engine::cp950::encode(v);
                    ASSERT_TRUE(bytes.has_value());
                    EXPECT_LE(bytes->size(), f.size);
                    break;
                }
                case engine::FieldKind::Integer: {
                    bool ok = false;
                    v.toInt(&ok);
                    EXPECT_TRUE(ok);
                    break;
                }
                case engine::FieldKind::Decimal:
                    EXPECT_TRUE(decimal.match(v).hasMatch());
                    break;
                }
            }
        }
    }
}

TEST_F(AdminDemo, SameUnitCountGivesTheSameRowsAndAFilledDatabaseIsRefused) {
    // A separate home keeps the shared community unchanged. The option is written with an equals
    // sign here, so both spellings are covered.
    AdminHome other;
    ASSERT_EQ(other.run({QStringLiteral("demo"), QStringLiteral("--units=50")}).exitCode, 0);
    for (const auto& table : data::schema().tables())
        EXPECT_EQ(other.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rid").arg(table.name())),
                  all(table.name()))
            << table.name().toStdString();

    // Asking for 5 units on a filled database must fail with a message naming house1, and the 50
    // units must still be there.
    const auto again = other.run({QStringLiteral("demo"), QStringLiteral("--units"), QStringLiteral("5")});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("house1"))) << again.err.toStdString();
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM house1")), QStringLiteral("50"));
}

TEST_F(AdminDemo, ViewsReadBackWhatWasWritten) {
    // Opens the same database through the engine instead of the tool, to compare what a view shows
    // with the stored rows.
    auto db = engine::Database::open(home_->location(), data::schema());
    for (const auto& table : data::schema().tables()) {
        SCOPED_TRACE(table.name().toStdString());
        engine::Dataset view(*db, table.name());
        view.open();
        const auto stored = all(table.name());
        // Fatal, because the loops below index the stored rows by the view's row number.
        ASSERT_EQ(view.rowCount(), int(stored.size()));
        // The view counts fields from 0, while the stored rows have one column ahead of them,
        // hence f + 1.
        for (int r = 0; r < view.rowCount(); ++r)
            for (int f = 0; f < table.fieldCount(); ++f)
                ASSERT_EQ(view.textAt(r, f), stored[size_t(r)][f + 1]) << table.field(f).name.toStdString();
    }
}
