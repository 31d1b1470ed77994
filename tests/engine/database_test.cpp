// Opening databases by name, the alias table, missing pieces, transactions and queries.
#include "data/tables.h"
#include "engine/database.h"
#include "engine/query.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using engine::Dataset;
using testing_support::errorOf;
using testing_support::TempDatabase;

namespace {


// QFile::open does not create folders, so the parent path is made first. WriteOnly truncates, so a
// second call replaces the file. A failed ASSERT_TRUE leaves only this helper, and the calling
// test runs on. The content is flushed when f goes out of scope, before the caller can read it.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

}  // namespace

TEST(Aliases, DefaultAliasAndLocalNameReachOneConnection) {
    TempDatabase t;
    engine::Session& s = t.session();
    engine::Database& house = s.addLocalName("house", engine::kMainAlias);
    // Addresses are compared, so both names must give the very same Database object, not two
    // connections to one file.
    EXPECT_EQ(&house, &s.database(engine::kMainAlias));
    EXPECT_EQ(&house, &s.database("house"));
    if (!t.onServer()) {
        EXPECT_TRUE(t.path().endsWith("/dalou/大樓.sqlite"));
        // The mask keeps two permission bits: mode 0600 gives zero and passes, 0640 leaves
        // ReadGroup set and fails.
        EXPECT_EQ(QFileInfo(t.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    }
}

TEST(Aliases, ConfiguredAliasPointsElsewhereAndMissingPiecesAreNamed) {
    TempDatabase t;
    const QString conf = engine::AliasTable::configFilePath();
    const QString other = t.dir() + "/other/office.sqlite";
    engine::Database::create({engine::Location::Backend::Sqlite, other}, data::schema());
    // The comment line has to be skipped, and the path with its two steps up has to come out as
    // the absolute path in other.
    writeFile(conf, "# where the tables are\n大樓 = sqlite:../../other/office.sqlite\n");
    engine::AliasTable aliases = engine::AliasTable::load();
    EXPECT_EQ(aliases.resolve(engine::kMainAlias).path, other);

    // The file now holds a different alias only, so resolving the main one must fail and name the
    // alias that was asked for.
    writeFile(conf, "倉庫 = /nowhere.sqlite\n");
    EXPECT_TRUE(errorOf([] { engine::AliasTable::load().resolve(engine::kMainAlias); }).contains("大樓"));

    writeFile(conf, QStringLiteral("大樓 = %1/missing.sqlite\n").arg(t.dir()).toUtf8());
    // Both loading and opening sit inside the lambda, so the message is caught whichever of them
    // raises it.
    const QString missingFile = errorOf([] {
        engine::Session s(engine::AliasTable::load(), data::schema());
        s.database(engine::kMainAlias);
    });
    EXPECT_TRUE(missingFile.contains("missing.sqlite")) << missingFile.toStdString();
    EXPECT_FALSE(QFile::exists(t.dir() + "/missing.sqlite"));  // never created by opening

    // The file has content but no SQLite header. An empty file would not do here, because SQLite
    // accepts one as an empty database.
    writeFile(t.dir() + "/junk.sqlite", QByteArray(4096, 'x'));
    writeFile(conf, QStringLiteral("大樓 = %1/junk.sqlite\n").arg(t.dir()).toUtf8());
    const QString notDb = errorOf([] {
        engine::Session s(engine::AliasTable::load(), data::schema());
        s.database(engine::kMainAlias);
    });
    EXPECT_TRUE(notDb.contains("不是資料庫")) << notDb.toStdString();
}

TEST(Aliases, MissingTableOrFieldIsNamedWhenAViewOpens) {
    TempDatabase t;
    t.sql("drop table house10");
    t.sql("alter table house11 drop column K012");
    // Constructing a view on a dropped table must not fail. The constructor stands outside
    // errorOf, so the error is expected from open() alone.
    Dataset receipts(t.db(), "house10.DB");
    EXPECT_TRUE(errorOf([&] { receipts.open(); }).contains("house10.DB"));
    EXPECT_FALSE(receipts.isOpen());
    Dataset items(t.db(), "house11.db");
    EXPECT_TRUE(errorOf([&] { items.open(); }).contains("K012"));
    Dataset stranger(t.db(), "house12.db");
    EXPECT_TRUE(errorOf([&] { stranger.open(); }).contains("house12.db"));
}

TEST(Create, RefusesAnExistingFile) {
    TempDatabase t;
    // The row is stored before the refused create, so the count of 1 at the end shows that the
    // existing data was left alone.
    t.sql("insert into house1 (A001) values ('k1')");
    const QString msg = errorOf([&] { engine::Database::create(t.location(), data::schema()); });
    EXPECT_TRUE(msg.contains(t.onServer() ? "不會覆寫" : "已經存在")) << msg.toStdString();
    EXPECT_EQ(t.scalar("select count(*) from house1"), "1");
}

TEST(Transactions, AnInnerFailureUndoesTheWholeOuterTransaction) {
    TempDatabase t;
    engine::Database& db = t.db();
    Dataset pool(db, "house9.db");
    // This one view stays open through both rollbacks and must still be able to store A3
    // afterwards.
    pool.open();
    {
        engine::Transaction outer(db);
        pool.append();
        pool.setText("I001", "A1");
        pool.post();  // its own transaction nests inside
        try {
            engine::Transaction inner(db);
            throw engine::Error("boom");
        } catch (const engine::Error&) {
        }
        // The inner transaction ended uncommitted and its exception was swallowed, so nothing but
        // the outer transaction's own record of the failure can stop this commit. Without it A1
        // would be stored.
        EXPECT_THROW(outer.commit(), engine::Error);
    }
    EXPECT_EQ(t.scalar("select count(*) from house9"), "0");
    {
        engine::Transaction outer(db);
        pool.append();
        pool.setText("I001", "A2");
        pool.post();
        // leaving without commit rolls back
    }
    EXPECT_EQ(t.scalar("select count(*) from house9"), "0");
    pool.append();
    pool.setText("I001", "A3");
    pool.post();
    // Exactly "A3" shows two things: A1 and A2 left no trace, and a post outside a Transaction
    // commits by itself.
    EXPECT_EQ(t.scalar("select group_concat(I001) from house9"), "A3");
}

TEST(Queries, OrderFilterAndStatementChecks) {
    TempDatabase t;
    t.sql("insert into house1 (A001, A003, A005, A009) values "
          "('k1','大棟','2F','10'),('k2','一棟','1F','9.5'),('k3','丁棟','3F','100'),('k4','丁棟','O''Neil',NULL)");
    engine::Query q(t.db());
    q.setSql("select * from house1;");
    q.open();
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_THROW(q.edit(), engine::Error);  // read-only
    EXPECT_THROW(q.setSql("select * from house2"), engine::Error);  // must be closed first
    q.close();

    auto column = [&](const char* field) {
        QStringList out;
        const int f = q.table().require(QString::fromLatin1(field));
        for (int i = 0; i < q.rowCount(); ++i)
            out << q.textAt(i, f);
        return out.join(',');
    };
    q.setSql("select * from house1 order by a003 asc");  // stroke order, then table order
    q.open();
    // The leading characters have one, two, two and three strokes.
    EXPECT_EQ(column("A003"), "一棟,丁棟,丁棟,大棟");
    q.close();
    q.setSql("select * from house1 order by A009 desc");  // numeric, empty last when descending
    q.open();
    // Compared as text, descending order would be 9.5, 100, 10. The trailing comma is k4, whose
    // NULL reads as empty text.
    EXPECT_EQ(column("A009"), "100,10,9.5,");
    q.close();

    // The compared text is data, quotes and all.
    q.setSql("select * from house1 where a005 = :p");
    q.setParam("O'Neil");
    q.open();
    EXPECT_EQ(column("A001"), "k4");
    q.close();
    // Pasted into the statement, this text would make the condition true for all four rows. As a
    // value it equals no a005, so the count is 0. The statement is kept, and only the parameter
    // changes between openings.
    q.setParam("x' or '1'='1");
    q.open();
    EXPECT_EQ(q.recordCount(), 0);
    q.close();

    // The query was closed just before, so each refusal comes from the text itself and not from
    // the rule that setSql needs a closed query. The refusal must come from setSql, before
    // anything is opened.
    for (const char* bad : {"select * from house1 where a005 = 'x'", "delete from house1",
                            "select * from house1; drop table house1", "select * from house1 order by z999",
                            "select a001 from house1", "select * from nowhere"})
        EXPECT_THROW(q.setSql(bad), engine::Error) << bad;
    // Four rows left shows that neither the delete nor the drop reached storage.
    EXPECT_EQ(t.scalar("select count(*) from house1"), "4");
}
