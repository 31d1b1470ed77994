// The PostgreSQL server stops in the middle of a store and starts again: a server of the test's
// own (initdb in a temporary folder), so that stopping it touches no other test. Runs in the
// server pass of the tests (DALOU_TEST_DATABASE set), where the server's programs are there.
#include "data/tables.h"
#include "engine/database.h"
#include "engine/dataset.h"
#include "engine/dialect.h"
#include "engine/error.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>

using engine::Dataset;
using engine::Mode;
using testing_support::errorOf;

namespace {

const QString kServerPrograms = QStringLiteral("/usr/lib/postgresql/15/bin");

// A throw-away server reached over a socket in its own folder. The server refuses to run as
// root: then its programs run as the postgres user, which owns the folder.
class PrivateServer {
public:
    PrivateServer() {
        if (::geteuid() == 0) {
            const passwd* pg = ::getpwnam("postgres");
            if (!pg || ::chown(QFile::encodeName(dir_.path()).constData(), pg->pw_uid, pg->pw_gid) != 0)
                return;
            asServer_ = {QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")};
        }
        ready_ = run(kServerPrograms + QStringLiteral("/initdb"),
                     {"-N", "-D", dir_.path() + "/data", "-E", "UTF8", "--locale=C.UTF-8", "-U", "dalou", "--auth-local=trust"})
                 && run(QStringLiteral("mkdir"), {dir_.path() + "/sock"}) && start();
    }
    ~PrivateServer() { stop(QStringLiteral("fast")); }

    bool ready() const { return ready_; }
    engine::Location location() const {
        return {engine::Location::Backend::Postgres,
                QStringLiteral("postgresql:///postgres?host=%1/sock&port=5432&user=dalou").arg(dir_.path())};
    }
    bool start() {
        return run(kServerPrograms + QStringLiteral("/pg_ctl"),
                   {"-D", dir_.path() + "/data", "-l", dir_.path() + "/server.log", "-w", "-o",
                    "-p 5432 -k " + dir_.path() + "/sock -c listen_addresses='' -c fsync=off", "start"});
    }
    // "immediate": the server's processes end at once, as when the machine loses power.
    bool stop(const QString& mode) {
        return run(kServerPrograms + QStringLiteral("/pg_ctl"), {"-D", dir_.path() + "/data", "-m", mode, "-w", "stop"});
    }
    // The first column of the first row of a query, on a connection of its own.
    QString scalar(const QString& query) {
        const QString name = QUuid::createUuid().toString();
        QString out;
        {
            const auto dialect = engine::makeDialect(location());
            QSqlDatabase raw = QSqlDatabase::addDatabase(dialect->driverName(), name);
            dialect->configure(raw, location());
            if (raw.open()) {
                QSqlQuery q(raw);
                if (q.exec(query) && q.next())
                    out = q.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    }

private:
    bool run(const QString& program, const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (asServer_.isEmpty())
            p.start(program, args);
        else
            p.start(asServer_.first(), asServer_.mid(1) + QStringList{program} + args);
        const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            std::fprintf(stderr, "%s\n", p.readAll().constData());
        return ok;
    }

    QTemporaryDir dir_;
    QStringList asServer_;
    bool ready_ = false;
};

// A unit 甲棟 with its resident 陳 on a private server, and the program's connection to it.
class ServerStopped : public ::testing::Test {
protected:
    void SetUp() override {
        if (testing_support::TempDatabase::testServer().isEmpty() || !QFileInfo::exists(kServerPrograms + "/pg_ctl"))
            GTEST_SKIP() << "needs the PostgreSQL server's programs (the tests' server pass)";
        server.emplace();
        ASSERT_TRUE(server->ready());
        engine::Database::create(server->location(), data::schema());
        server->scalar("insert into house1 (A001, A003) values ('k1', '甲棟')");
        server->scalar("insert into house3 (C001, C002) values ('k1', '陳')");
        db = engine::Database::open(server->location(), data::schema());
    }
    void TearDown() override { db.reset(); }

    std::optional<PrivateServer> server;  // made only where the test runs
    std::unique_ptr<engine::Database> db;
};

}  // namespace

TEST_F(ServerStopped, AStoreCutByTheServerStoppingLeavesNothingKeepsTheTypingAndTheNextActionConnectsAgain) {
    Dataset units(*db, "house1.DB"), residents(*db, "house3.db");
    units.open();
    residents.open();
    // The store of the unit first stores its resident by its rule; then, with the store's
    // transaction open, the server stops.
    bool stopping = true;
    units.hooks.beforePost = [&](Dataset&) {
        residents.edit();
        residents.setText("C002", "林");
        residents.post();
        if (std::exchange(stopping, false))
            ASSERT_TRUE(server->stop(QStringLiteral("immediate")));
    };
    units.edit();
    units.setText("A003", "乙棟");
    const QString cut = errorOf([&] { units.post(); });
    EXPECT_TRUE(cut.startsWith("與資料庫伺服器的連線中斷")) << cut.toStdString();
    EXPECT_EQ(units.mode(), Mode::Edit);
    EXPECT_EQ(units.text("A003"), "乙棟") << "the typing stays";
    EXPECT_EQ(residents.mode(), Mode::Browse);

    // While the server is down the next action says that it cannot connect, and nothing changes.
    const QString down = errorOf([&] { units.post(); });
    EXPECT_TRUE(down.startsWith("與資料庫伺服器的連線中斷，重新連線也沒有成功")) << down.toStdString();
    EXPECT_EQ(units.mode(), Mode::Edit);

    // The server is back, after its recovery: nothing of the cut store is there, and the next
    // store connects again and stores the unit with its resident.
    ASSERT_TRUE(server->start());
    EXPECT_EQ(server->scalar("select A003 || C002 from house1, house3"), "甲棟陳");
    units.post();
    EXPECT_EQ(units.mode(), Mode::Browse);
    EXPECT_EQ(residents.text("C002"), "林");
    EXPECT_EQ(server->scalar("select A003 || C002 from house1, house3"), "乙棟林");
}

TEST_F(ServerStopped, AServerRestartedBetweenAStoresLastWriteAndItsCommitIsNeverTakenForStored) {
    // The store has written everything when the server restarts; a grid painting then meets the
    // lost connection and keeps the error for later. The commit must not go to a new connection.
    Dataset units(*db, "house1.DB"), painted(*db, "house3.db");
    units.open();
    painted.open();  // row ids only: values are read when painted
    units.hooks.afterPost = [&](Dataset&) {
        ASSERT_TRUE(server->stop(QStringLiteral("immediate")) && server->start());
        EXPECT_EQ(painted.displayText(0, 1), "");
    };
    units.edit();
    units.setText("A003", "乙棟");
    const QString cut = errorOf([&] { units.post(); });
    EXPECT_TRUE(cut.startsWith("與資料庫伺服器的連線中斷")) << cut.toStdString();
    EXPECT_EQ(units.mode(), Mode::Edit);
    EXPECT_EQ(units.text("A003"), "乙棟");
    EXPECT_EQ(server->scalar("select A003 from house1"), "甲棟");
    engine::takeKeptError();
    units.hooks.afterPost = nullptr;
    units.post();
    EXPECT_EQ(server->scalar("select A003 from house1"), "乙棟");
}
