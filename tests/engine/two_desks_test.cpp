// Two desks at once on one database, each the program's house window in a process of its own
// (tests/support/desk.cpp): both pick the same idle unit number and store at the same moment,
// both store the same unit, and a desk is killed in the middle of a store. The desk that writes
// first holds its transaction open until the other desk's store waits behind it (on a server:
// until the server shows that session waiting for a lock), so the two stores truly overlap.
#include "data/consistency.h"
#include "support/temp_database.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <array>

using testing_support::TempDatabase;

// Failing checks print texts readably.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// One desk process and the lines it says (see desk.cpp).
class Desk {
public:
    Desk(const QString& unit, const QString& number, const QString& field, const QString& value) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(DALOU_DESK_PATH), {unit, number, field, value});
        const QString ready = line();
        if (ready.startsWith(QLatin1String("ready ")))
            session_ = ready.mid(6);
        else
            ADD_FAILURE() << "the desk did not start: " << ready.toStdString();
    }
    ~Desk() {
        process_.kill();
        process_.waitForFinished();
    }

    // Its server session (0 on a file).
    const QString& session() const { return session_; }
    void send(const char* word) {
        process_.write(QByteArray(word) + '\n');
        process_.waitForBytesWritten();
    }
    // Whether a line is there to read now, after waiting for one at most `ms`.
    bool saidWithin(int ms) { return process_.canReadLine() || (process_.waitForReadyRead(ms) && process_.canReadLine()); }
    // The next line; empty when none came within the guard time.
    QString line() {
        QElapsedTimer guard;
        guard.start();
        while (!process_.canReadLine() && guard.elapsed() < 20000 && process_.state() != QProcess::NotRunning)
            process_.waitForReadyRead(100);
        return process_.canReadLine() ? QString::fromUtf8(process_.readLine()).chopped(1) : QString();
    }
    void kill() {
        process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
    QString session_;
};

// What a desk's operator saw when its store ended.
struct Outcome {
    bool held = false;  // its store wrote everything and committed
    QStringList boxes;
    QString mode;
    QString typed;  // A005|the field typed into
};

// Reads a desk's lines to the end of its store, letting a holding store commit.
Outcome finish(Desk& desk, bool alreadyHeld) {
    Outcome o;
    o.held = alreadyHeld;
    for (QString l = desk.line(); l != QLatin1String("done"); l = desk.line()) {
        if (l.isEmpty()) {
            ADD_FAILURE() << "the desk stopped answering";
            break;
        }
        if (l == QLatin1String("holding")) {
            o.held = true;
            desk.send("commit");
        } else if (l.startsWith(QLatin1String("box "))) {
            o.boxes << l.mid(4);
        } else if (l.startsWith(QLatin1String("mode "))) {
            o.mode = l.mid(5);
        } else if (l.startsWith(QLatin1String("typed "))) {
            o.typed = l.mid(6);
        }
    }
    return o;
}

// Whether a server session waits for a lock, asked until it does (at most a few seconds).
bool waitsForALock(TempDatabase& t, const QString& session) {
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < 8000) {
        if (t.scalar("select wait_event_type from pg_stat_activity where pid = " + session) == QLatin1String("Lock"))
            return true;
        QThread::msleep(10);
    }
    return false;
}

// Both desks store at once. The first to have written everything holds its transaction until
// the other's store waits for it, then commits. Gives the index of that first desk.
int storeAtOnce(TempDatabase& t, std::array<Desk*, 2> desks, std::array<Outcome, 2>& outcomes) {
    for (Desk* d : desks)
        d->send("store");
    int first = -1;
    QElapsedTimer guard;
    guard.start();
    while (first < 0 && guard.elapsed() < 20000)
        for (int i = 0; i < 2 && first < 0; ++i)
            if (desks[size_t(i)]->saidWithin(20)) {
                const QString l = desks[size_t(i)]->line();
                if (l != QLatin1String("holding")) {
                    ADD_FAILURE() << "desk " << i << " said " << l.toStdString() << " before holding";
                    return -1;
                }
                first = i;
            }
    if (first < 0) {
        ADD_FAILURE() << "no desk got through its store";
        return -1;
    }
    Desk& other = *desks[size_t(1 - first)];
    if (t.onServer())
        EXPECT_TRUE(waitsForALock(t, other.session())) << "the other desk's store does not wait for the first";
    // (In a file the other store waits for the write lock as it begins: nothing to watch.)
    desks[size_t(first)]->send("commit");
    outcomes[size_t(first)] = finish(*desks[size_t(first)], true);
    outcomes[size_t(1 - first)] = finish(other, false);
    return first;
}

// Two units, each holding a number of its own with one parking row (and its space), and an
// idle number.
void seed(TempDatabase& t) {
    t.sql("insert into house8 (H001, H002) values ('P1', '使用中'), ('P2', '使用中')");
    t.sql("insert into house9 (I001, I002) values ('N1', '使用中'), ('N2', '閒置'), ('N3', '使用中')");
    t.sql("insert into house1 (A001, A002, A005) values ('K1', '翠湖', 'N1'), ('K2', '翠湖', 'N3')");
    t.sql("insert into house5 (E001, E003, E004) values ('K1', 'P1', 'N1'), ('K2', 'P2', 'N3')");
}

// The pools agree with the records that hold their numbers.
void expectPoolsConsistent(TempDatabase& t) {
    for (const data::Finding& f : data::checkConsistency(t.db()))
        if (f.kind != data::Finding::Kind::Permissions)
            ADD_FAILURE() << data::describe(f).toStdString();
}

}  // namespace

TEST(TwoDesks, TheSameIdleNumberStoredAtOnceGoesToExactlyOneAndTheOtherStoreLeavesNothing) {
    TempDatabase t;
    seed(t);
    // K1 (holding N1) and K2 (holding N3) each pick N2 and have their address typed.
    const QString units[] = {"K1", "K2"}, old[] = {"N1", "N3"}, typed[] = {"desk one", "desk two"};
    Desk one(units[0], "N2", "A008", typed[0]), two(units[1], "N2", "A008", typed[1]);
    std::array<Outcome, 2> seen;
    const int w = storeAtOnce(t, {&one, &two}, seen);
    ASSERT_GE(w, 0);
    const int l = 1 - w;
    SCOPED_TRACE("the first desk was " + units[w].toStdString());

    EXPECT_TRUE(seen[w].boxes.isEmpty()) << seen[w].boxes.join(u'/').toStdString();
    EXPECT_EQ(seen[w].mode, "Browse");
    EXPECT_FALSE(seen[l].held) << "both desks marked N2";
    EXPECT_EQ(seen[l].boxes, QStringList{"戶號使用中"});
    EXPECT_EQ(seen[l].mode, "Edit") << "the operator's typing stays";
    EXPECT_EQ(seen[l].typed, "N2|" + typed[l]);

    auto unit = [&](int i, const char* what) {
        return t.scalar(QStringLiteral("select %1 from house1 where A001 = '%2'").arg(what, units[i]));
    };
    auto status = [&](const QString& n) { return t.scalar("select I002 from house9 where I001 = '" + n + "'"); };
    auto parking = [&](int i) { return t.scalar("select E004 from house5 where E001 = '" + units[i] + "'"); };
    EXPECT_EQ(unit(w, "A005") + '|' + unit(w, "A008") + '|' + parking(w), "N2|" + typed[w] + "|N2");
    EXPECT_EQ(status("N2"), "使用中");
    EXPECT_EQ(status(old[w]), "閒置");
    // Nothing of the refused store stays: its unit, its parking row and its old number as before.
    EXPECT_EQ(unit(l, "A005") + '|' + unit(l, "A008") + '|' + parking(l), old[l] + "||" + old[l]);
    EXPECT_EQ(status(old[l]), "使用中");
    expectPoolsConsistent(t);
}

TEST(TwoDesks, OneUnitStoredAtOnceKeepsBothChangesOrRefusesTheSecondOfTheSameField) {
    const struct {
        const char* name;
        const char* field[2];
        const char* value[2];
    } cases[] = {
        {"the same field", {"A006", "A006"}, {"自住", "出租"}},
        {"different fields", {"A006", "A008"}, {"出租", "新地址"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDatabase t;
        seed(t);
        Desk one("K1", "-", c.field[0], c.value[0]), two("K1", "-", c.field[1], c.value[1]);
        std::array<Outcome, 2> seen;
        const int w = storeAtOnce(t, {&one, &two}, seen);
        ASSERT_GE(w, 0);
        const int l = 1 - w;
        auto stored = [&](const char* field) { return t.scalar(QStringLiteral("select %1 from house1 where A001 = 'K1'").arg(field)); };
        EXPECT_TRUE(seen[w].boxes.isEmpty());
        EXPECT_EQ(stored(c.field[w]), c.value[w]) << "the first store is never undone";
        if (QString(c.field[0]) != c.field[1]) {
            EXPECT_TRUE(seen[l].held && seen[l].boxes.isEmpty()) << seen[l].boxes.join(u'/').toStdString();
            EXPECT_EQ(stored(c.field[l]), c.value[l]);
            continue;
        }
        EXPECT_FALSE(seen[l].held);
        ASSERT_EQ(seen[l].boxes.size(), 1);
        EXPECT_TRUE(seen[l].boxes[0].startsWith("這筆資料已被其他人修改，請重新讀取")) << seen[l].boxes[0].toStdString();
        EXPECT_EQ(seen[l].mode, "Edit");
        EXPECT_EQ(seen[l].typed, QStringLiteral("N1|") + c.value[l]) << "the operator's typing stays";
        EXPECT_EQ(stored("A005") + stored("A008"), "N1");
    }
}

TEST(TwoDesks, TwoNewUnitsStoredAtOnceEachGetAKeyOfTheirOwn) {
    // A new unit's key is the time of its store to the second: two desks storing new units in
    // the same second must not both take it.
    TempDatabase t;
    seed(t);
    Desk one("+", "-", "A008", "新一"), two("+", "-", "A008", "新二");
    std::array<Outcome, 2> seen;
    ASSERT_GE(storeAtOnce(t, {&one, &two}, seen), 0);
    for (const Outcome& o : seen)
        EXPECT_TRUE(o.held && o.boxes.isEmpty()) << o.boxes.join(u'/').toStdString();
    EXPECT_EQ(t.scalar("select count(distinct A001) from house1 where A008 in ('新一', '新二')"), "2");
}

TEST(TwoDesks, ADeskKilledInTheMiddleOfAStoreLeavesNothingAndAnotherDeskThenStores) {
    TempDatabase t;
    seed(t);
    auto state = [&] {
        return t.scalar("select group_concat(r, ' ') from (select A001 || ':' || A005 || ':' || coalesce(A008, '') as r "
                        "from house1 order by A001) s") + " / "
               + t.scalar("select group_concat(r, ' ') from (select I001 || ':' || I002 as r from house9 order by I001) s") + " / "
               + t.scalar("select group_concat(r, ' ') from (select E001 || ':' || E004 as r from house5 order by E001) s");
    };
    const QString before = state();
    {
        Desk killed("K1", "N2", "A008", "never stored");
        killed.send("store");
        ASSERT_EQ(killed.line(), "holding");  // unit, parking row, both numbers written, not committed
        killed.kill();
        if (t.onServer()) {
            // The server ends the session of the dead program, rolling back its transaction.
            QElapsedTimer guard;
            guard.start();
            while (t.scalar("select count(*) from pg_stat_activity where pid = " + killed.session()) != "0"
                   && guard.elapsed() < 8000)
                QThread::msleep(10);
            EXPECT_EQ(t.scalar("select count(*) from pg_stat_activity where pid = " + killed.session()), "0");
        }
    }
    EXPECT_EQ(state(), before);
    expectPoolsConsistent(t);

    Desk next("K1", "N2", "A008", "stored");
    next.send("store");
    const Outcome o = finish(next, false);
    EXPECT_TRUE(o.held && o.boxes.isEmpty()) << o.boxes.join(u'/').toStdString();
    EXPECT_EQ(state(), "K1:N2:stored K2:N3: / N1:閒置 N2:使用中 N3:使用中 / K1:N2 K2:N3");
    expectPoolsConsistent(t);
}
