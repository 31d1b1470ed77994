// dalou-admin import: the older program's eleven table files into a database, all or nothing.
#include "admin_process.h"

#include "data/tables.h"
#include "import/import_report.h"
#include "import/shared_keys.h"
#include "legacy/paradox_values.h"
#include "pxlib_writer.h"
#include "schema_tables.h"

#include <QDir>
#include <QFile>
#include <functional>

using namespace admin_test;
using legacy_test::TableRows;

namespace {

// The tests write a folder of old Paradox table files, run dalou-admin import on it and compare
// the database with the rows the files were made from. community() gives those rows, writeFolder()
// turns them into files, patch() damages a file where a test needs it, and expectStored() reads
// the tables back. Refused imports are checked the other way round: the state taken before the run
// must still be there after it. The last two tests call the import functions directly, without
// files or a database.
QString u(const char* s) { return QString::fromUtf8(s); }

// A small community touching every field kind: full-size double-byte texts, empty integers
// and decimals, negative numbers, rows of no unit.
TableRows community() {
    const QString full25 = u("一二三四五六七八九十一二三四五六七八九十一二三四五");  // 50 bytes
    // A row may list fewer values than its table has fields; expectStored() takes the rest as
    // empty. The tests rely on details here: the row counts per table and their sum of 21, the
    // first owner's name, and the third unit having no 戶號. A change to these rows has to be
    // carried into the expected messages.
    return {
        {"house1", {
            {u("20050619123000"), u("大樓社區"), u("A棟"), u("3"), u("A3-1"), u("自住"), u("住宅"), u("台北市信義路一段一號"), u("35.25"), u("110")},
            {u("20050619123001"), u("大樓社區"), u("B棟"), u("b1"), u("B1-2"), u("出租"), u("住宅店鋪"), full25, u("0.0000000001"), u("")},
            {u("20050620080000"), u("大樓社區"), u("B棟"), u("50"), u(""), u("空屋"), u(""), u(""), u(""), u("")},
        }},
        {"house2", {{u("20050619123000"), u("陳大明"), u("A123456789"), u("男"), u("94年6月19日"), u("P123"), u("02-2345-6789"), u("台北市信義路一段一號"), u("110"), u("陳小華"), u("0912345678")}}},
        {"house3", {
            {u("20050619123000"), u("陳小華"), u("A223456789"), u("女"), u("自宅"), u("94年6月19日"), u(""), u("0912345678"), u("台北市信義路一段一號"), u("110"), u(""), u(""), u("20050619123500")},
            {u("20050619123001"), u("林一"), u(""), u(""), u("承租"), u("95年1月2日")},
        }},
        {"house4", {{u("20050619123000"), u("94年6月19日"), u("94"), u("6"), u("19"), u("2005/06/19"), u("30"), u("每戶"), u("300"), u(""), u("0")}}},
        {"house5", {
            {u("20050619123000"), u("94年6月19日"), u("P-01"), u("A3-1"), u("陳大明"), u("0912345678"), u("汽車位"), u("私有"), u("1500"), u(""), u(""), u(""), u("ABC-123"), u("2005/06/19"), u("6"), u("20050619124000")},
            {u(""), u(""), u("P-02"), u(""), u("王五"), u(""), u("機車位"), u("承租"), u(""), u("-200")},
        }},
        {"house6", {{u("大樓社區")}}},
        {"house7", {{u("A棟")}, {u("B棟")}}},
        {"house8", {{u("P-01"), u("使用中")}, {u("P-02"), u("使用中")}, {u("P-03"), u("閒置")}}},
        {"house9", {{u("A3-1"), u("使用中")}, {u("B1-2"), u("使用中")}, {u("C1"), u(" 閒置 ")}}},
        {"house10", {{u("1"), u("94年7月1日"), u("A3-1"), u("陳大明"), u(""), u("大樓社區"), u("A棟"), u("A3-1"), u("台北市信義路一段一號"), u("現金"), u("李四"), u(""), u(""), u(""), u("20050619123000")}}},
        {"house11", {
            {u("1"), u("1"), u("94"), u("7"), u("94年7月5日"), u("4101"), u("管理費"), u("七月管理費"), u("1"), u("1500"), u("1500"), u("1500"), u("0"), u("沖"), u("20050619123000")},
            {u("1"), u("2"), u("94"), u("7"), u(""), u("4102"), u("退費"), u(""), u(""), u("-2147483647"), u("2147483647"), u(""), u("")},
        }},
    };
}

// The older program's folder, with file names in several cases and files that are not tables.
const std::map<QString, QString> kFileNames = {
    {"house1", "house1.DB"}, {"house9", "HOUSE9.db"}, {"house10", "House10.Db"}, {"house2", "house2.db"}};

// The extra files are near misses: Thumbs.db has the extension of a table but no table's name, and
// house1.PX has a table's name with another extension. An import that picked up either would meet
// text that is no table. The assertion leaves only this helper when it fails, so the calling test
// still runs on.
void writeFolder(const QString& dir, const TableRows& rows = community()) {
    legacy_test::writeTables(dir, data::schema(), rows, kFileNames);
    for (const char* other : {"Thumbs.db", "house1.PX", "house1.lck", "PDOXUSRS.NET"}) {
        QFile f(dir + u'/' + QLatin1String(other));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a table");
    }
}

// Changes the first occurrence of `from` in a file into `to` (of the same length).
void patch(const QString& path, const QByteArray& from, const QByteArray& to) {
    // The file is rewritten from its start without being truncated, which is why both byte strings
    // must have the same length. A pattern that is not found fails the test here, so a case cannot
    // go on with an undamaged file.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    const qsizetype at = b.indexOf(from);
    ASSERT_GE(at, 0);
    b.replace(at, to.size(), to);
    f.seek(0);
    f.write(b);
}

// Naming the columns in the schema's order keeps the values comparable with the rows given, and
// leaves out the storage id rid, which has no counterpart in the files.
QString fieldList(const engine::TableDef& def) {
    QStringList names;
    for (const auto& f : def.fields())
        names << f.name;
    return names.join(u',');
}

// Every stored row of every table equals the rows given (missing values being empty).
void expectStored(const AdminHome& home, const TableRows& want) {
    // The loop goes over the schema and not over the rows wanted, so a table without an entry in
    // `want` must be empty. Sorting by rid also checks that rows were stored in the order of the
    // file.
    for (const engine::TableDef& def : data::schema().tables()) {
        SCOPED_TRACE(def.name().toStdString());
        const auto stored = home.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY rid").arg(fieldList(def), def.name()));
        const auto it = want.find(def.name());
        const size_t count = it == want.end() ? 0 : it->second.size();
        ASSERT_EQ(stored.size(), count);
        for (size_t r = 0; r < count; ++r) {
            QStringList expected = it->second[r];
            // The second row of house3, for example, gives 6 values; the fields after them must
            // come back empty.
            while (expected.size() < def.fieldCount())
                expected << QString();
            EXPECT_EQ(stored[r], expected) << "row " << r + 1;
        }
    }
}

}  // namespace

TEST(AdminImport, ChecksThenImportsEveryTableExactly) {
    AdminHome home;
    const QString dir = home.path(QStringLiteral("old"));
    writeFolder(dir);
    {  // a header giving another code page: the texts are still read as Big5, and the report says so
        QFile f(dir + "/house7.DB");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The code page is stored low byte first: B5 01 is 0x01B5 = 256 + 181 = 437. The file's
        // texts stay Big5, so reading them by the header would garble 棟, and expectStored() would
        // show it.
        f.seek(legacy_test::offset::codePage);
        f.write(QByteArray("\xB5\x01", 2));  // 437
    }
    // The fields of a file in another order than the program's.
    legacy_test::ParadoxWriter pool({{"h002", 0x01, 10}, {"H001", 0x01, 20}});
    const TableRows rows = community();
    // The values are swapped to follow the swapped fields. As one field name is in lower case too,
    // the import has to match fields by name without regard to case; matching by position would
    // put the status into H001.
    for (const QStringList& r : rows.at("house8"))
        pool.addRow({legacy_test::alpha(r[1], 10), legacy_test::alpha(r[0], 20)});
    // This takes the place of the house8.DB that writeFolder() made, so the folder still has one
    // file for the table.
    pool.save(dir + "/house8.DB");

    const admin_test::Run check = home.run({QStringLiteral("import"), dir, QStringLiteral("--check")});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    EXPECT_TRUE(check.out.contains(QLatin1String("An import would take every row as it stands."))) << check.out.toStdString();
    // A check on a home without a database must not create one, not even an empty one.
    EXPECT_FALSE(home.exists());

    const admin_test::Run run = home.run({QStringLiteral("import"), dir});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // Files are reported under their names as spelled in the folder, such as HOUSE9.db. The total
    // is the sum over the eleven tables: 3 + 1 + 2 + 1 + 2 + 1 + 2 + 3 + 3 + 1 + 2 = 21.
    for (const char* line : {"HOUSE9.db    3 rows", "house1.DB    3 rows", "Every value could be taken as it stood.",
                             "house11.DB         2 read,       2 written",
                             "house7.DB    2 rows\n    note: its header gives code page 437; its texts were read as code page 950", "Imported 21 rows", "Every row was taken as it stood."})
        EXPECT_TRUE(run.out.contains(QLatin1String(line))) << line << "\n" << run.out.toStdString();
    expectStored(home, community());
}

TEST(AdminImport, ImportsExactlyTheTablesAnotherImplementationWrites) {
    // pxlib leaves FF00FF00 in the old protection word and sets a flag bit in every number's first
    // byte; an office's files may look the same.
    AdminHome home;
    const QString dir = home.path(QStringLiteral("old"));
    QDir().mkpath(dir);
    const TableRows rows = community();
    // Going over the schema gives every table a file, with no rows where community() has none,
    // because an import refuses a folder that lacks a table's file.
    for (const engine::TableDef& def : data::schema().tables()) {
        const auto it = rows.find(def.name());
        legacy_test::pxlibSave(dir + u'/' + def.name() + QStringLiteral(".DB"), legacy_test::fieldsOf(def),
                               it == rows.end() ? std::vector<QStringList>() : it->second,
                               {def.name() == QLatin1String("house1") ? 1 : 0, {}});
    }
    const admin_test::Run run = home.run({QStringLiteral("import"), dir});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QLatin1String("Every value could be taken as it stood."))) << run.out.toStdString();
    expectStored(home, rows);
}

TEST(AdminImport, RefusesWithAReasonAndWritesNothing) {
    // Each case starts from the complete folder of writeFolder(), and prepare() then spoils it or
    // fills the database. The texts in `says` must all appear. The exit code is 1 for a refused
    // import and 2 for a wrong command line, as with the unknown option in the last case.
    struct Case {
        const char* name;
        std::function<void(const QString& dir, AdminHome&)> prepare;
        QStringList options;
        std::vector<const char*> says;
        int exitCode = 1;
    };
    const Case cases[] = {
        {"missing receipts table", [](const QString& dir, AdminHome&) { QFile::remove(dir + "/House10.Db"); }, {},
         {"the file of table house10 (house10.db) is missing", "Nothing was written."}},
        {"two files for one table", [](const QString& dir, AdminHome&) { QFile::copy(dir + "/house3.DB", dir + "/HOUSE3.DB"); }, {},
         {"table house3 has more than one file"}},
        {"a field of another kind", [](const QString& dir, AdminHome&) {
             const engine::TableDef& def = *data::schema().find(u"house4");
             auto fields = legacy_test::fieldsOf(def);
             // Only the kind of the ninth field differs. The file is saved without rows, so the
             // refusal has to come from the field list in its header and not from a value that
             // fails to convert.
             fields[8] = {"D009", 0x01, 4};
             legacy_test::ParadoxWriter(fields).save(dir + "/house4.DB");
         }, {}, {"house4.DB: field D009 is alpha 4; it must be long integer"}},
        {"a field missing", [](const QString& dir, AdminHome&) {
             legacy_test::ParadoxWriter({{"G002", 0x01, 50}}).save(dir + "/house7.DB");
         }, {}, {"house7.DB: has no field G001"}},
        {"a field twice", [](const QString& dir, AdminHome&) {
             // Field names are compared without regard to case, so G001 and g001 are the same
             // field given twice.
             legacy_test::ParadoxWriter({{"G001", 0x01, 50}, {"g001", 0x01, 50}}).save(dir + "/house7.DB");
         }, {}, {"house7.DB: has field g001 twice"}},
        {"every faulty file named", [](const QString& dir, AdminHome&) {
             // Two files are spoiled at once, one cut by 10 bytes and one removed. Both must be
             // named, so the import may not stop at the first fault it meets.
             QFile f(dir + "/house3.DB");
             f.resize(f.size() - 10);
             QFile::remove(dir + "/house11.DB");
         }, {}, {"house3.DB: the header says 1 blocks", "it was cut short", "the file of table house11 (house11.db) is missing",
                 "Nothing was written."}},
        {"half a character", [](const QString& dir, AdminHome&) {
             // The six bytes are 陳大明 in Big5, two for each character. With the last one set to 00,
             // the lead byte A9 stands alone, which is the half character reported.
             patch(dir + "/house2.db", QByteArray("\xB3\xAF\xA4\x6A\xA9\xFA", 6), QByteArray("\xB3\xAF\xA4\x6A\xA9\x00", 6));
         }, {}, {"house2.db row 1, B002: bytes [B3 AF A4 6A A9 00", "half a character at the end",
                 "Import refused: 1 value could not be taken as it stood."}},
        {"two units share a key", [](const QString& dir, AdminHome&) {
             TableRows rows = community();
             // The third unit takes the first one's key. It has no 戶號 to be recognised by, so the
             // message has to give its 棟別 and 樓層 as well.
             rows["house1"][2][0] = u("20050619123000");
             legacy_test::writeTables(dir, data::schema(), rows, kFileNames);
         }, {}, {"key 20050619123000: house1 row 1 (戶號 \"A3-1\"", "and house1 row 3 (戶號 \"\", 棟別 \"B棟\", 樓層 \"50\"",
                 "Import refused: 1 unit shares a key with an earlier unit."}},
        {"a database with rows", [](const QString&, AdminHome& home) { home.run({"demo", "--units", "2"}); }, {},
         {"already holds rows (table house1); give --replace"}},
        {"a damaged file replacing rows", [](const QString& dir, AdminHome& home) {
             // --replace permits removing the demo's rows, but the damaged file must be found
             // before any of them is touched. The comparison of keys at the end of the loop shows
             // this.
             home.run({"demo", "--units", "2"});
             QFile::resize(dir + "/house11.DB", 100);
         }, {"--replace"}, {"house11.DB: the file is 100 bytes, too short for a table header"}},
        {"no folder given", [](const QString&, AdminHome&) {}, {"--nothing"}, {"unknown option '--nothing'"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdminHome home;
        const QString dir = home.path(QStringLiteral("old"));
        writeFolder(dir);
        c.prepare(dir, home);
        // Taken after prepare(), since some cases create a database there. The unit keys joined
        // into one text then serve as the state to compare with after the run.
        const bool existed = home.exists();
        const QString before = existed ? home.scalar("SELECT group_concat(A001) FROM house1") : QString();

        const admin_test::Run run = home.run(QStringList{QStringLiteral("import"), dir} << c.options);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Findings and the final refusal may go to different streams, so the texts are looked for
        // in both together.
        const QString said = run.out + run.err;
        for (const char* text : c.says)
            EXPECT_TRUE(said.contains(QString::fromUtf8(text))) << text << "\n" << said.toStdString();
        // A refusal must leave the units of an existing database as they were, and must not create
        // a database where there was none.
        if (existed)
            EXPECT_EQ(home.scalar("SELECT group_concat(A001) FROM house1"), before);
        else
            EXPECT_FALSE(home.exists());
    }
}

TEST(AdminImport, LenientStoresRepairsAsReportedAndGivesTheLaterUnitTheNextFreeKey) {
    AdminHome home;
    const QString dir = home.path(QStringLiteral("old"));
    TableRows rows = community();
    rows["house1"][2][0] = u("20050619123000");  // the third unit shares the first one's key
    writeFolder(dir, rows);
    patch(dir + "/house2.db", QByteArray("\xB3\xAF\xA4\x6A\xA9\xFA", 6), QByteArray("\xB3\xAF\xA4\x6A\xA9\x00", 6));

    const admin_test::Run check = home.run({QStringLiteral("import"), dir, QStringLiteral("--check")});
    // The check gives the answer of an import without --lenient: the folder holds a half character
    // and a shared key, so it ends with 1.
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.out.contains(QLatin1String("An import would be refused without --lenient."))) << check.out.toStdString();

    const admin_test::Run run = home.run({QStringLiteral("import"), dir, QStringLiteral("--lenient")});
    // Exit code 3 tells an import that changed values from a plain success, 0, and from a refusal,
    // 1. The rows are stored all the same.
    ASSERT_EQ(run.exitCode, 3) << run.out.toStdString() << run.err.toStdString();
    for (const char* text : {"the later unit gets the key 20050619123002",  // 123001 is taken by the second unit
                             "house2.db row 1 (key 20050619123000): owner \"陳大\"",
                             "house3.DB row 1 (key 20050619123000): resident \"陳小華\"",
                             "house4.DB row 1 (key 20050619123000): fee settings from \"94年6月19日\"",
                             "house5.DB row 1 (key 20050619123000): parking space \"P-01\"",
                             "half character cut", "Values were changed as reported above."})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(text))) << text << "\n" << run.out.toStdString();
    // Only rows that carry the shared key are listed, since it cannot be told which of the two
    // units they belong to. Row 2 of house3 has the key 20050619123001, which one unit alone
    // holds.
    EXPECT_FALSE(run.out.contains(QLatin1String("house3.DB row 2 (key"))) << "row 2 belongs to another unit";

    // The expected rows get the two repairs and nothing else. Owners, residents and the other rows
    // with the key 20050619123000 keep it and so stay with the first unit; only the later unit
    // moves.
    rows["house1"][2][0] = u("20050619123002");
    rows["house2"][0][1] = u("陳大");
    expectStored(home, rows);
}

TEST(AdminImport, ReplaceSwapsEveryRowInOneGo) {
    AdminHome home;
    const QString dir = home.path(QStringLiteral("old"));
    writeFolder(dir);
    ASSERT_EQ(home.run({"demo", "--units", "3"}).exitCode, 0);
    const admin_test::Run run = home.run({QStringLiteral("import"), dir, QStringLiteral("--replace")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // Every table is compared in full, so a single demo row left behind would make a row count
    // differ.
    expectStored(home, community());
}

TEST(AdminImport, AStorageErrorWhileWritingLeavesTheDatabaseAsItWas) {
    SKIP_FILE_ONLY();  // a server's refusals while writing: admin_server_test.cpp
    AdminHome home;
    const QString dir = home.path(QStringLiteral("old"));
    writeFolder(dir);
    ASSERT_EQ(home.run({"demo", "--units", "2"}).exitCode, 0);
    const QString before = scalar(home.defaultDatabase(), "SELECT group_concat(A001) FROM house1");
    sqlite3* other = nullptr;  // another program holding the write lock
    ASSERT_EQ(sqlite3_open(home.defaultDatabase().toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once while others can still read. The import
    // can therefore open the database and see its rows, and fails only when it comes to write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    const admin_test::Run run = home.run({QStringLiteral("import"), dir, QStringLiteral("--replace")});
    // The lock is released before the expectations, so that the database can be read back without
    // another connection in the way.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("Nothing was written."))) << run.err.toStdString();
    EXPECT_EQ(scalar(home.defaultDatabase(), "SELECT group_concat(A001) FROM house1"), before);
}

TEST(AdminServer, ARefusalHalfWayLeavesTheServerDatabaseExactlyAsItWas) {
    if (!onServer())
        GTEST_SKIP() << "needs a PostgreSQL server";
    struct Case {
        const char* name;
        QStringList before;  // what is run first
        QStringList args;
    };
    // The cases cover tables the command creates itself, tables that exist but are empty, and
    // tables whose rows are to be replaced. An empty `before` means that the schema has no tables
    // yet.
    const Case cases[] = {
        {"import into a new database", {}, {"import", "old"}},
        {"demo into a new database", {}, {"demo", "--units", "20"}},
        {"import into an empty database", {"init"}, {"import", "old"}},
        {"import replacing a demo", {"demo", "--units", "3"}, {"import", "old", "--replace"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdminHome home;
        writeFolder(home.path("old"));
        if (!c.before.isEmpty()) {
            ASSERT_EQ(home.run(c.before).exitCode, 0);
        }
        // The server refuses every row of house5, written half-way through, on a table there
        // now and on one the command creates (an event trigger gives it the refusal).
        const QString s = home.schema();
        // The event trigger runs after each CREATE TABLE and puts the refusing trigger on house5
        // as soon as that table is made, inside the command's own work. Event triggers belong to
        // the whole database and not to a schema, so its name carries the schema's name to keep
        // runs apart.
        home.exec(QStringLiteral(
            "CREATE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no rows here'; END $$;"
            "CREATE FUNCTION refuse_house5() RETURNS event_trigger LANGUAGE plpgsql AS $$ BEGIN "
            "  IF EXISTS (SELECT 1 FROM pg_event_trigger_ddl_commands() WHERE object_identity = '%1.house5') THEN "
            "    CREATE TRIGGER refuse BEFORE INSERT ON %1.house5 FOR EACH ROW EXECUTE FUNCTION %1.refuse_row(); "
            "  END IF; END $$;"
            "CREATE EVENT TRIGGER %1_refuse ON ddl_command_end WHEN TAG IN ('CREATE TABLE') EXECUTE FUNCTION refuse_house5()").arg(s));
        // The event trigger sees only tables created after it. Where house5 is already there, the
        // refusal has to be attached directly.
        if (home.exists())
            home.exec("CREATE TRIGGER refuse BEFORE INSERT ON house5 FOR EACH ROW EXECUTE FUNCTION refuse_row()");
        // Every relation of the schema (tables, their sequences and indexes) and every row.
        const auto state = [&] {
            // Comparing the names of relations shows a table, index or sequence left over from a
            // failed run even if it holds no rows.
            QStringList parts{QStringLiteral("(SELECT string_agg(relname, ',' ORDER BY relname) FROM pg_class "
                                             "WHERE relnamespace = '%1'::regnamespace)").arg(s)};
            const bool tables = home.exists();
            // The rows are read only when the tables exist, as the query would fail otherwise.
            // coalesce is needed because string_agg over an empty table gives NULL, and one NULL
            // joined with || would make the whole text NULL and hide every difference.
            for (int n = 1; n <= 11 && tables; ++n)
                parts << QStringLiteral("coalesce((SELECT string_agg(t::text, ',' ORDER BY rid) FROM house%1 t), '')").arg(n);
            return home.scalar(QStringLiteral("SELECT ") + parts.join(QStringLiteral(" || ' ' || "))).toStdString();
        };
        const std::string before = state();

        QStringList args = c.args;
        // The replacement works inside each argument, not just on whole ones. A new case must not
        // use an option that contains the letters "old" unless the path is wanted there.
        args.replaceInStrings(QStringLiteral("old"), home.path("old"));
        const admin_test::Run run = home.run(args);
        // Dropped before anything is checked, so a failed expectation cannot leave the trigger
        // acting on other tables created in the same database.
        home.exec(QStringLiteral("DROP EVENT TRIGGER %1_refuse").arg(s));
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("no rows here")) << run.err.toStdString();
        EXPECT_EQ(state(), before);
    }
}

TEST(AdminImport, NextFreeKeyIsOneSecondLaterOrNumbered) {
    // Two entries in a row are taken for both kinds of key, so one step is not enough: 123059 plus
    // one second is 123100, which is used, and the answer is 123101. In the same way abc-2 is
    // passed over for abc-3.
    const QSet<QString> used = {u("20050619123059"), u("20050619123100"), u("abc"), u("abc-2")};
    const struct { const char* key; const char* next; } cases[] = {
        {"20050619123059", "20050619123101"},
        {"20051231235959", "20060101000000"},
        {"abc", "abc-3"},
        {"20051340000000", "20051340000000-2"},     // not a real time
        {"一二三四五六七八九十", "一二三四五六七八九-2"},  // kept within 20 bytes
    };
    // A key that reads as a time moves on by seconds and carries into the next year; one with
    // month 13 is treated as plain text and gets a number. Ten Chinese characters fill the 20
    // bytes in Big5, so one is dropped to make room: 9 x 2 + 2 = 20.
    for (const auto& c : cases)
        EXPECT_EQ(import::nextFreeKey(u(c.key), used), u(c.next)) << c.key;
}

TEST(AdminImport, ConsistencyFindingsNameTheFileAndItsRow) {
    import::Source source;
    source.tables.push_back({data::schema().find(u"house7"), u("HOUSE7.db"), 950, {}});
    source.tables.push_back({data::schema().find(u"house9"), u("house9.DB"), 950, {}});
    // The lists stand in the order of source.tables. A finding gives a storage id, and its place
    // in the list is the row in the file: 11 is second in the first list, so it is row 2 of
    // HOUSE7.db.
    const std::vector<std::vector<qint64>> ids = {{10, 11, 12}, {1, 2}};  // storage ids of each file row
    using K = data::Finding::Kind;
    // The findings spell the file names in another case than the source does; the lines must use
    // the source's spelling. Id 0 and an id not in the list, 99, give no row number, and a finding
    // without a file gives its text alone.
    const std::vector<data::Finding> findings = {
        {K::OrphanDetail, u("house7.DB"), 11, u("G001"), u("a row of no unit")},
        {K::BadStatusWord, u("house9.db"), 0, u("I002"), u("status with blanks")},
        {K::HeldButIdle, u("house9.DB"), 99, QString(), u("not a row just written")},
        {K::Integrity, QString(), 0, QString(), u("the file is damaged")},
    };
    EXPECT_EQ(import::consistencyLines(findings, source, ids),
              QStringList({u("Consistency: the rows were taken as they are; clean these up in the program (4):"),
                           u("  HOUSE7.db row 2, G001: a row of no unit"), u("  house9.DB, I002: status with blanks"),
                           u("  house9.DB: not a row just written"), u("  the file is damaged")}));
    // No findings still give one line, so the report says that the check was made.
    EXPECT_EQ(import::consistencyLines({}, source, ids), QStringList{u("Consistency: nothing to clean up.")});
}
