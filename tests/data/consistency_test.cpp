// The consistency checks on a small register with one fault of each kind, and the repair that
// mends only what has one safe answer.
#include "data/consistency.h"
#include "support/temp_database.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <tuple>

using data::Finding;
using Kind = data::Finding::Kind;
using testing_support::TempDatabase;

namespace {

using Key = std::tuple<Kind, QString, qint64>;  // kind, table, row

std::set<Key> keys(const std::vector<Finding>& findings) {
    std::set<Key> out;
    for (const Finding& f : findings)
        out.insert({f.kind, f.table, f.row});
    return out;
}

std::string listed(const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& f : findings)
        out += data::describe(f).toStdString() + "\n";
    return out;
}

// Units k1, k2 and k3 (A-3, whose pool row says 閒置); a unit sharing k1's key
// cannot be stored (unique index), so shared keys are shown on a copy without it.
void fillRegister(TempDatabase& t) {
    t.sql("insert into house1 (A001, A005) values ('k1','A-1'),('k2','A-2'),('k3','A-3'),('k4','A-9')");
    t.sql("insert into house9 (I001, I002) values "
          "('A-1','使用中'),"     // 1 held, in use: right
          "('A-2',' 使用中 '),"   // 2 held, blanks around the word
          "('A-3','閒置'),"       // 3 held but idle
          "('A-4','使用中'),"     // 4 in use, held by nobody
          "('A-5','空的'),"       // 5 another word, held by nobody
          "('A-1','使用中')");    // 6 planned twice
    t.sql("insert into house8 (H001, H002) values ('P1','使用中'),('P2','閒置')");
    t.sql("insert into house5 (E001, E003, E004) values ('k1','P1','A-1'),('','P2',''),('gone','',''),"
          "('k2','','A-9')");  // 2: idle but held; 3: of no unit; 4: not its unit's number
    t.sql("insert into house2 (B001, B002) values ('k1','陳'),('k1','林'),('gone','王')");  // 2: second owner; 3: orphan
    t.sql("insert into house3 (C001, C002, C003, C004) values ('k2','李','A123456789','男'),('','張','','女'),"
          "('k2','王','',''),('k2','趙','A123456788','男')");  // 2: orphan; 3: no 性別; 4: ID failing its check
    t.sql("insert into house4 (D001, D009) values ('k2', 300),('k2', 'abc')");             // 2: second fee row, not a number
    t.sql("insert into house7 (G001) values ('A棟'),('這是一個非常非常非常非常非常非常非常非常長的棟別名稱超過五十')");
    t.sql("insert into house6 (F001) values ('社區' || char(160))");  // a no-break space Big5 lacks
}

}  // namespace

TEST(Consistency, EachFaultIsFoundWithItsTableAndRow) {
    TempDatabase t;
    SKIP_ON_SERVER(t);  // the register holds text in a number field, which a server refuses to store
    fillRegister(t);
    const std::vector<Finding> findings = data::checkConsistency(t.db());
    const std::set<Key> want = {
        {Kind::OrphanDetail, "house2", 3},       {Kind::DuplicateOwnerOrFee, "house2", 2},
        {Kind::OrphanDetail, "house3", 2},       {Kind::DuplicateOwnerOrFee, "house4", 2},
        {Kind::BadNumber, "house4", 2},          {Kind::OrphanDetail, "house5", 3},
        {Kind::HeldButIdle, "house5", 2},        {Kind::TextDoesNotFit, "house6", 1},
        {Kind::TextDoesNotFit, "house7", 2},     {Kind::BadStatusWord, "house9", 2},
        {Kind::HeldButIdle, "house1", 3},        {Kind::HeldButNotInPool, "house1", 4},
        {Kind::InUseWithoutHolder, "house9", 4}, {Kind::BadStatusWord, "house9", 5},
        {Kind::DuplicatePoolNumber, "house9", 6},
        {Kind::ParkingUnitNumber, "house5", 4},  {Kind::MissingSex, "house3", 3},
        {Kind::BadIdNumber, "house3", 4},
    };
    EXPECT_EQ(keys(findings), want) << listed(findings);
    // Ordered by table as the program lists them, then by row.
    for (size_t i = 1; i < findings.size(); ++i) {
        const int a = findings[i - 1].table.mid(5).toInt(), b = findings[i].table.mid(5).toInt();
        EXPECT_TRUE(a < b || (a == b && findings[i - 1].row <= findings[i].row)) << listed(findings);
    }
    EXPECT_TRUE(data::describe(findings.front()).contains(findings.front().text));
}

TEST(Consistency, RepairSetsStatusesFromTheHoldersAndLeavesWhatNeedsAPerson) {
    TempDatabase t;
    SKIP_ON_SERVER(t);  // the register holds text in a number field, which a server refuses to store
    fillRegister(t);
    if (!t.onServer())
        ::chmod(QFile::encodeName(t.path()).constData(), 0644);
    const std::vector<Finding> changed = data::repairConsistency(t.db());
    EXPECT_EQ(t.scalar("select group_concat(I001 || ':' || I002, ',') from (select * from house9 order by rid) s"),
              "A-1:使用中,A-2:使用中,A-3:使用中,A-4:閒置,A-5:閒置,A-1:使用中");
    EXPECT_EQ(t.scalar("select group_concat(H002, ',') from (select * from house8 order by rid) s"), "使用中,使用中");
    if (!t.onServer())
        EXPECT_EQ(QFileInfo(t.path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    std::set<Key> changes = {
        {Kind::BadStatusWord, "house9", 2}, {Kind::HeldButIdle, "house9", 3},  {Kind::InUseWithoutHolder, "house9", 4},
        {Kind::BadStatusWord, "house9", 5}, {Kind::HeldButIdle, "house8", 2}, {Kind::Permissions, QString(), 0},
    };
    if (t.onServer())
        changes.erase(Key{Kind::Permissions, QString(), 0});  // no file
    EXPECT_EQ(keys(changed), changes) << listed(changed);
    // Each status set is in the change log with its word before and after.
    EXPECT_EQ(t.scalar("select count(*) from change_log where action = '修改' and table_name in ('house8', 'house9')"), "5");

    // What is left needs a person; nothing left can be repaired, and a second repair changes nothing.
    const std::vector<Finding> left = data::checkConsistency(t.db());
    EXPECT_EQ(left.size(), 13u) << listed(left);
    for (const Finding& f : left)
        EXPECT_FALSE(f.repairable) << data::describe(f).toStdString();
    EXPECT_TRUE(data::repairConsistency(t.db()).empty());
}

TEST(Consistency, AnEmptyRegisterIsCleanAndAMissingTableIsAFinding) {
    TempDatabase t;
    EXPECT_TRUE(data::checkConsistency(t.db()).empty());
    t.sql("drop table house10");
    const std::vector<Finding> findings = data::checkConsistency(t.db());
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].kind, Kind::MissingTable);
    EXPECT_EQ(findings[0].table, "house10");
}
