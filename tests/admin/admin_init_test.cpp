// dalou-admin init and the command line: creating the database, refusing to overwrite it,
// and usage errors.

#include "admin_process.h"

#include "data/tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

using admin_test::AdminHome;

TEST(AdminInit, CreatesEveryTableEmptyAndReadableByItsOwnerOnly) {
    AdminHome home;
    const auto r = home.run({QStringLiteral("init")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(home.tables(), 11);
    // A database on a server has no file here whose permissions could be looked at.
    if (!home.onServer()) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(home.database()).constData(), &st), 0);
        // The mask drops the file type bits from st_mode; 0600 is read and write for the owner and
        // nothing for group and others.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }

    const auto& tables = data::schema().tables();
    // Ties the number 11 above to the schema, so a table added there fails here too.
    ASSERT_EQ(tables.size(), 11u);
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name().toStdString());
        // Every field is a column, and the table starts empty.
        const QStringList names = home.columns(t.name());
        // Names are compared in lower case because PostgreSQL folds unquoted names that way, while
        // the schema spells them in capitals.
        for (const auto& f : t.fields())
            EXPECT_TRUE(names.contains(f.name.toLower())) << f.name.toStdString();
        EXPECT_EQ(home.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.name())), QStringLiteral("0"));
    }
    // The plain sqlite3 tools can still check the file.
    if (!home.onServer()) {
        EXPECT_EQ(home.scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
}

TEST(AdminInit, RefusesAnExistingDatabaseAndLeavesItAlone) {
    AdminHome home;
    ASSERT_EQ(home.run({QStringLiteral("init")}).exitCode, 0);
    // The demo rows give the database something to lose; an empty one recreated by the second init
    // could not be told from the first.
    ASSERT_EQ(home.run({QStringLiteral("demo"), QStringLiteral("--units"), QStringLiteral("3")}).exitCode, 0);
    // A demo of three units puts three rows into house1, one for each.
    const QString units = home.scalar(QStringLiteral("SELECT count(*) FROM house1"));
    ASSERT_EQ(units, QStringLiteral("3"));

    const auto again = home.run({QStringLiteral("init")});
    EXPECT_NE(again.exitCode, 0);
    // The message has to name the database that stands in the way.
    EXPECT_TRUE(again.err.contains(home.database())) << again.err.toStdString();
    EXPECT_TRUE(again.out.isEmpty());
    EXPECT_EQ(home.scalar(QStringLiteral("SELECT count(*) FROM house1")), units);

    // Asked to create it only when absent, init succeeds and still leaves it alone.
    const auto ifAbsent = home.run({QStringLiteral("init"), QStringLiteral("--if-absent")});
    // The same existing database that made plain init fail counts as success here, so a script can
    // run this form repeatedly.
    EXPECT_EQ(ifAbsent.exitCode, 0) << ifAbsent.err.toStdString();
    EXPECT_EQ(home.scalar(QStringLiteral("SELECT count(*) FROM house1")), units);
}

// The other half of --if-absent: with no database there, it creates all tables just as plain init
// does.
TEST(AdminInit, IfAbsentCreatesAMissingDatabase) {
    AdminHome home;
    const auto r = home.run({QStringLiteral("init"), QStringLiteral("--if-absent")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(home.tables(), 11);
}

TEST(AdminInit, FollowsTheAliasTable) {
    SKIP_FILE_ONLY();
    AdminHome home;
    // QFile does not create folders, so the one for aliases.conf has to exist before the file is
    // opened.
    QDir().mkpath(home.configDir() + QStringLiteral("/dalou"));
    QFile conf(home.configDir() + QStringLiteral("/dalou/aliases.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // The first entry is a bare path, the second has the prefix sqlite: and lies in a folder "sub"
    // that the test does not create, so init has to make it.
    conf.write(QStringLiteral("大樓 = %1\n練習 = sqlite:%2\n")
                   .arg(home.path(QStringLiteral("main.sqlite")), home.path(QStringLiteral("sub/practice.sqlite")))
                   .toUtf8());
    // Closing writes out the buffered text; otherwise the program started next could read an empty
    // file.
    conf.close();

    // Without an alias the 大樓 entry is used, and so main.sqlite appears.
    EXPECT_EQ(home.run({QStringLiteral("init")}).exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(home.path(QStringLiteral("main.sqlite"))));
    EXPECT_EQ(home.run({QStringLiteral("init"), QStringLiteral("練習")}).exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(home.path(QStringLiteral("sub/practice.sqlite"))));

    const auto missing = home.run({QStringLiteral("init"), QStringLiteral("倉庫")});
    // An alias that is not in the table gives 1 and not 2: the command line itself is in order.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("倉庫"))) << missing.err.toStdString();
    // With an alias table in place, none of the three runs may fall back to the default database.
    EXPECT_FALSE(QFileInfo::exists(home.defaultDatabase()));
}

TEST(AdminCommandLine, WrongUseShowsUsageOnStderrAndFails) {
    // The cases cover a missing or unknown command, options of another command, too many or too
    // few arguments, and values of --units that are not positive whole numbers. --force is known
    // to export but not to init. With "=" the -5 arrives as the value of --units and cannot be
    // taken for an option.
    const QStringList cases[] = {
        {},
        {QStringLiteral("bogus")},
        {QStringLiteral("--force")},
        {QStringLiteral("init"), QStringLiteral("--force")},
        {QStringLiteral("init"), QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("demo"), QStringLiteral("--units")},
        {QStringLiteral("demo"), QStringLiteral("--units"), QStringLiteral("0")},
        {QStringLiteral("demo"), QStringLiteral("--units"), QStringLiteral("ten")},
        {QStringLiteral("demo"), QStringLiteral("--units=-5")},
        {QStringLiteral("demo"), QStringLiteral("--size"), QStringLiteral("5")},
        {QStringLiteral("help"), QStringLiteral("bogus")},
        {QStringLiteral("check"), QStringLiteral("--fix")},
        {QStringLiteral("check"), QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("backup")},
        {QStringLiteral("restore")},
        {QStringLiteral("restore"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
    };
    // One home serves all cases, since none of them may leave anything behind; the check after the
    // loop then covers them all.
    AdminHome home;
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const auto r = home.run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage: dalou-admin"))) << r.err.toStdString();
        // Usage goes to standard error alone, so output sent to a file or another program stays
        // empty.
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Nothing was created along the way.
    EXPECT_FALSE(home.exists());
}

TEST(AdminCommandLine, HelpExplainsEachCommand) {
    AdminHome home;
    // Help can be asked for in three ways: --help alone, help before a command, or --help after
    // it. Unlike the usage shown for an error, it goes to standard output with exit code 0.
    const struct {
        QStringList args;
        QString mustContain;
    } cases[] = {
        {{QStringLiteral("--help")}, QStringLiteral("demo [--units N] [ALIAS]")},
        {{QStringLiteral("help"), QStringLiteral("init")}, QStringLiteral("readable and writable by its owner only")},
        {{QStringLiteral("demo"), QStringLiteral("--help")}, QStringLiteral("default 100")},
        {{QStringLiteral("help"), QStringLiteral("check")}, QStringLiteral("--repair")},
        {{QStringLiteral("backup"), QStringLiteral("--help")}, QStringLiteral("online")},
        {{QStringLiteral("help"), QStringLiteral("restore")}, QStringLiteral("before-restore")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const auto r = home.run(c.args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.contains(c.mustContain)) << r.out.toStdString();
    }
    // demo --help must print its text without running the demo, so there is still no database.
    EXPECT_FALSE(home.exists());
}
