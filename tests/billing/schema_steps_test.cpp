// The schema steps: a database made before a step (by the step before it) gets the step the
// first time it is needed, in one transaction, keeping its rows.

#include "billing_fixture.h"
#include "support/temp_database.h"

#include "billing/channels.h"
#include "billing/papersettings.h"
#include "billing/monthbills.h"
#include "billing/settings.h"
#include "data/tables.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// The schema as it was after its first `steps` steps.
engine::Schema schemaAfter(int steps) {
    // The base tables are taken whole and only the steps are cut off, so schemaAfter(0) is the
    // base tables alone. The index is not checked: steps must not exceed the number of steps in
    // data::schema().
    engine::Schema s;
    for (const engine::TableDef& t : data::schema().tables())
        s.add(t);
    for (int i = 0; i < steps; ++i)
        s.addStep(data::schema().steps()[size_t(i)]);
    return s;
}

using testing_support::Place;

// Each round builds a database with the first `from` steps, puts a row in it, looks at it through
// the schema of that age, then upgrades it with the full schema and checks the new tables, the
// first values and the old row.
TEST(SchemaSteps, EachStepUpgradesADatabaseMadeByTheStepBefore) {
    const int latest = data::schema().version();
    // Without at least one step the loop below would run no rounds and the test would pass having
    // checked nothing.
    ASSERT_GE(latest, 1);
    for (int from = 0; from < latest; ++from) {
        SCOPED_TRACE(from);
        Place place;
        engine::Database::create(place.where, schemaAfter(from), [](engine::Database& db) {
            // Written before any upgrade, so that finding A-1 at the end shows the steps kept
            // existing rows.
            db.exec(QStringLiteral("INSERT INTO house1 (A001, A005) VALUES ('k1', 'A-1')"));
        });
        {
            // The older program's view of it: no table of a later step.
            auto old = engine::Database::open(place.where, schemaAfter(from));
            // The first step makes billing_settings, so only the database with no steps lacks it.
            // errorOf gives the text "(no error)" when nothing is thrown, which lets one matcher
            // serve both cases.
            EXPECT_THAT(testing_support::errorOf([&] { old->table(u"billing_settings"); }).toStdString(),
                        ::testing::HasSubstr(from == 0 ? "找不到資料表" : "(no error)"));
        }
        auto db = engine::Database::open(place.where, data::schema());
        db->upgradeSchema();
        db->upgradeSchema();  // once done, nothing more
        // A second handle knows nothing of what the first one did, so it must learn from the
        // database itself that the steps are done. If it ran them again, the count of settings
        // rows below could show it.
        auto again = engine::Database::open(place.where, data::schema());
        again->upgradeSchema();
        EXPECT_EQ(billing::readSettings(*again).account(billing::Kind::Fee).code, 4101);
        for (const char16_t* table : {u"billing_payments", u"billing_payment_items", u"billing_channels",
                                      u"billing_unit_numbers", u"billing_reconciled_lines", u"billing_papers",
                                      u"billing_receipt_numbers", u"billing_credit", u"billing_unit_payments",
                                      u"billing_unit_payment_bills"})
            EXPECT_EQ(testing_support::errorOf([&] { again->table(table); }), QStringLiteral("(no error)"));
        // The sixteen fields the table began with, plus the interest rate and the demand days.
        EXPECT_EQ(billing::settingsRow(*again).size(), 18);
        EXPECT_FALSE(billing::readChannels(*again).virtualAccountOn());
        const billing::PaperSettings papers = billing::readPaperSettings(*again);
        EXPECT_EQ(papers.noticeDays, 14);
        EXPECT_TRUE(papers.receiptPreview);
        EXPECT_TRUE(papers.howToPay.empty());
        engine::Statement& st = again->statement(QStringLiteral("SELECT count(*) FROM billing_settings"));
        again->exec(st);
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.integer(0), 1);  // one row, written once
        st.finish();
        engine::Statement& unit = again->statement(QStringLiteral("SELECT A005 FROM house1 WHERE A001 = 'k1'"));
        again->exec(unit);
        ASSERT_TRUE(unit.next());
        EXPECT_EQ(unit.text(0), QStringLiteral("A-1"));
        unit.finish();
    }
}

TEST(SchemaSteps, AChangeLogMadeBeforeTheLoginFieldGetsItAndKeepsItsEntries) {
    testing_support::TempDatabase t;
    t.db().changeLog().summary(QStringLiteral("測試"), QStringLiteral("before"));
    // The log as the version before made it, and the version before's number.
    t.sql(QStringLiteral("ALTER TABLE change_log DROP COLUMN login"));
    // The column and the stored number must go back together: with the column dropped but the
    // number still current, the login step would count as done and never run.
    const int before = billing_test::versionBeforeLoginStep();
    ASSERT_GE(before, 0);
    // The schema version lives in a table on a server and in the file's own user_version
    // otherwise, so the rewind differs by place.
    t.sql(t.onServer() ? QStringLiteral("UPDATE dalou_schema_version SET version = %1").arg(before)
                       : QStringLiteral("PRAGMA user_version = %1").arg(before));
    // No call to upgradeSchema here: writing the next entry through this handle has to be enough
    // to bring the login field back.
    auto db = engine::Database::open(t.location(), data::schema());
    db->changeLog().summary(QStringLiteral("測試"), QStringLiteral("after"));
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT count(*) FROM change_log")), "2");
    // On a server the server names the login; a file belongs to one desk and names none.
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT count(login) FROM change_log")), t.onServer() ? "1" : "0");
}

// A database whose billing_settings was made before the follow-up settings existed (its first
// sixteen fields) gets them, with their first values, from the credit step; its own values stay.
TEST(SchemaSteps, SettingsMadeWithoutTheFollowUpFieldsGetThemWithTheirFirstValues) {
    engine::Schema older;
    for (const engine::TableDef& t : data::schema().tables())
        older.add(t);
    const auto& steps = data::schema().steps();
    // Stays -1 if no step has billing_credit. Otherwise it is the index of that step, which is
    // also the number of steps that come before it.
    int creditStep = -1;
    for (size_t i = 0; i < steps.size(); ++i)
        for (const engine::TableDef& t : steps[i].tables)
            if (t.name() == QLatin1String("billing_credit"))
                creditStep = int(i);
    // Zero is refused as well as -1: there must be an earlier step to make the billing_settings
    // table that is shortened below.
    ASSERT_GT(creditStep, 0);
    for (int i = 0; i < creditStep; ++i) {
        // A copy, so that shortening the table leaves the shared data::schema() as it is.
        engine::SchemaStep step = steps[size_t(i)];
        // Only the first sixteen fields are kept. This relies on the follow-up fields standing
        // last in the table; a new field placed among the first sixteen would change what this
        // older database looks like.
        for (engine::TableDef& t : step.tables)
            if (t.name() == QLatin1String("billing_settings"))
                t = engine::TableDef(t.name(), std::vector<engine::FieldDef>(t.fields().begin(), t.fields().begin() + 16));
        older.addStep(step);
    }
    Place place;
    engine::Database::create(place.where, older, [](engine::Database& db) {
        // An UPDATE is enough because the settings row already exists when this callback runs: the
        // steps of the older schema come first.
        db.exec(QStringLiteral("UPDATE billing_settings SET per_unit = '1500'"));
    });
    auto db = engine::Database::open(place.where, data::schema());
    db->upgradeSchema();
    const billing::Settings s = billing::readSettings(*db);
    EXPECT_EQ(s.perUnit, 1500);
    EXPECT_EQ(s.interestRate, 0);
    EXPECT_EQ(s.demandDays, 14);
    billing::setSetting(*db, QStringLiteral("interest-rate"), QStringLiteral("10"));
    // The rate is typed in percent and kept in hundredths of a percent, so 10 becomes 1000.
    EXPECT_EQ(billing::readSettings(*db).interestRate, 1000);
}

TEST(SchemaSteps, BillsWrittenBeforeTheBilledRecordsGetThemAndAreNotBilledAgain) {
    // The step before billing_billed.
    int before = 0;
    // Stops at the index of the step that makes billing_billed, so schemaAfter(before) ends just
    // short of it. The bound is tested first to keep the index valid; if no step matches, before
    // reaches version() and the assertion below fails.
    while (before < data::schema().version()
           && !std::any_of(data::schema().steps()[size_t(before)].tables.begin(), data::schema().steps()[size_t(before)].tables.end(),
                           [](const engine::TableDef& t) { return t.name() == QLatin1String("billing_billed"); }))
        ++before;
    ASSERT_LT(before, data::schema().version());
    Place place;
    engine::Database::create(place.where, schemaAfter(before), [](engine::Database& db) {});
    {
        auto old = engine::Database::open(place.where, schemaAfter(before));
        old->upgradeSchema();
        // One unit with a flat monthly fee and a parking space B-1 at 500, and a bill for month 1
        // of year 115 that already charges both: 1500 and 500.
        for (const char* sql : {"INSERT INTO house1 (A001, A005) VALUES ('k1', 'A-1')",
                                "INSERT INTO house4 (D001, D006, D008) VALUES ('k1', '2025/01/01', '每戶')",
                                "INSERT INTO house5 (E001, E003, E009, E014, E016) VALUES ('k1', 'B-1', '500', '2025/01/01', 'p1')",
                                "INSERT INTO house10 (J001, J015) VALUES (1, 'k1')",
                                "INSERT INTO house11 (K001, K002, K003, K004, K006, K008, K010, K011, K012, K013, K015) VALUES "
                                "(1, 1, 115, 1, 4101, '115年1月管理費 每戶', 1500, 1500, 0, 1500, 'k1'), "
                                "(1, 2, 115, 1, 4102, '115年1月車位管理費 車位B-1', 500, 500, 0, 500, 'k1')"})
            old->exec(QString::fromUtf8(sql));
        old->exec(QStringLiteral("UPDATE billing_settings SET per_unit = '1500'"));
    }
    auto db = engine::Database::open(place.where, data::schema());
    db->upgradeSchema();
    engine::Statement& st = db->statement(QStringLiteral("SELECT count(*) FROM billing_billed"));
    db->exec(st);
    ASSERT_TRUE(st.next());
    // One record for each of the two bill items, made by the upgrade from the rows already there.
    EXPECT_EQ(st.integer(0), 2);
    st.finish();
    db->exec(QStringLiteral("UPDATE house5 SET E003 = 'B-9'"));  // renamed after the upgrade
    // The item text still says B-1 while the space is now B-9, so matching by the current name
    // would bill the space again. Zero items means both charges were recognised from their
    // records. Year 115 is 2026 (115 + 1911), hence the date.
    EXPECT_EQ(billing::issueMonth(*db, {115, 1}, QDate(2026, 1, 5))->items, 0);
}

TEST(SchemaSteps, AStepThatFailsLeavesTheDatabaseAsItWas) {
    Place place;
    engine::Database::create(place.where, schemaAfter(0), [](engine::Database& db) {
        // Something in the way of the second step's table (an index in the way no longer
        // stops a step: indexes are made only when missing).
        db.exec(QStringLiteral("CREATE TABLE billing_payments (x integer)"));
    });
    auto db = engine::Database::open(place.where, data::schema());
    EXPECT_NE(testing_support::errorOf([&] { db->upgradeSchema(); }), QStringLiteral("(no error)"));
    // The first step had nothing in its way, yet its table is absent too: the failure of the
    // second step undoes the steps before it in the same upgrade.
    EXPECT_THAT(testing_support::errorOf([&] { db->table(u"billing_settings"); }).toStdString(),
                ::testing::HasSubstr("找不到資料表"));
}

}  // namespace
