// A program killed at random moments while it stores rows: after every kill the file passes
// SQLite's integrity check, every store the program acknowledged is there, and no transaction
// is there in part.
#include "support/temp_database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>

using testing_support::TempDatabase;

namespace {

// What the child logged as acknowledged: kind letter -> numbers.
std::map<char, std::vector<qint64>> acknowledged(const QString& log) {
    std::map<char, std::vector<qint64>> out;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.size() > 2)
            out[line[0]].push_back(line.mid(2).toLongLong());
    return out;
}

QStringList column(sqlite3* db, const char* sql) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

}  // namespace

TEST(Crash, KilledWhileStoringLosesNoAcknowledgedStoreAndNoTransactionIsHalfThere) {
    if (!TempDatabase::testServer().isEmpty())
        GTEST_SKIP() << "about the SQLite file";
    TempDatabase t;
    const QString log = t.dir() + "/acknowledged.log";
    auto* random = QRandomGenerator::global();
    QElapsedTimer clock;
    clock.start();
    int kills = 0;
    qint64 stores = 0;
    for (; kills < 30 && clock.elapsed() < 40000; ++kills) {
        QProcess child;
        child.start(QStringLiteral(DALOU_CRASH_WRITER_PATH),
                    {t.path(), log, QString::number(qint64(kills) * 1000000)});
        ASSERT_TRUE(child.waitForStarted());
        // Kill it while it stores: once it has acknowledged its first store of this run, at a
        // random moment within the next 150 ms.
        const qint64 logged = QFileInfo(log).size();
        for (int wait = 0; wait < 1000 && QFileInfo(log).size() == logged && child.state() == QProcess::Running; ++wait)
            QThread::msleep(5);
        QThread::msleep(random->bounded(150));
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
        child.kill();
        child.waitForFinished();

        // The next program to open the file sees this.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(t.path()).constData(), &db), SQLITE_OK);
        EXPECT_EQ(column(db, "PRAGMA integrity_check"), QStringList{"ok"});
        const auto acked = acknowledged(log);
        const QStringList buildings = column(db, "SELECT G001 FROM house7");
        const QSet<QString> stored(buildings.begin(), buildings.end());
        for (qint64 n : acked.count('I') ? acked.at('I') : std::vector<qint64>{})
            EXPECT_TRUE(stored.contains(QStringLiteral("G%1").arg(n))) << "insert " << n << " lost";
        if (acked.count('E')) {
            const QStringList name = column(db, "SELECT F001 FROM house6");
            ASSERT_EQ(name.size(), 1);
            EXPECT_GE(name[0].toLongLong(), acked.at('E').back()) << "edit lost";
        }
        EXPECT_EQ(column(db, "SELECT K001 FROM house11 GROUP BY K001 HAVING count(*) <> 3"), QStringList{})
            << "a transaction is there in part";
        const QStringList whole = column(db, "SELECT K001 FROM house11 GROUP BY K001");
        const QSet<QString> transactions(whole.begin(), whole.end());
        for (qint64 n : acked.count('T') ? acked.at('T') : std::vector<qint64>{})
            EXPECT_TRUE(transactions.contains(QString::number(n))) << "transaction " << n << " lost";
        stores = 0;
        for (const auto& [kind, numbers] : acked)
            stores += qint64(numbers.size());
        sqlite3_close(db);
        if (HasFailure())
            break;
    }
    EXPECT_GE(kills, 10);
    EXPECT_GT(stores, kills);  // every run stored before it was killed
    RecordProperty("kills", kills);
    RecordProperty("acknowledged", int(stores));
}
