// The row ids of a long view, kept as runs of read ids and of places not read yet, behave as one
// plain list of values would under every change a view makes: reading stretches anywhere,
// storing a new row's id, starting and dropping rows, deleting, and finding a value.
#include "engine/rowids.h"

#include <gtest/gtest.h>

#include <QVector>
#include <random>

using engine::RowIds;

namespace {

constexpr qint64 kUnread = RowIds::kUnread;

void expectSame(const RowIds& ids, const QVector<qint64>& plain, int step) {
    ASSERT_EQ(ids.size(), plain.size()) << "after step " << step;
    for (qsizetype i = 0; i < plain.size(); ++i)
        ASSERT_EQ(ids.at(i), plain.at(i)) << "place " << i << " after step " << step;
    // Backwards too: the run found last is not always the right one to start from.
    for (qsizetype i = plain.size(); i-- > 0;)
        ASSERT_EQ(ids.at(i), plain.at(i)) << "place " << i << " (backwards) after step " << step;
}

}  // namespace

TEST(RowIds, EveryChangeGivesWhatAPlainListWouldGive) {
    std::mt19937 random(35);
    auto below = [&](qsizetype n) { return qsizetype(random() % quint32(std::max<qsizetype>(n, 1))); };
    for (int round = 0; round < 20; ++round) {
        RowIds ids;
        QVector<qint64> plain;
        // As a view opens: a first stretch read, the rest not yet.
        QVector<qint64> first;
        for (int i = 0; i < 8; ++i)
            first << 100 + i;
        ids.append(first);
        plain += first;
        ids.appendUnread(300);
        plain.insert(plain.size(), 300, kUnread);
        qint64 nextId = 1000;
        for (int step = 0; step < 200; ++step) {
            switch (random() % 7) {
            case 0: {  // a stretch read somewhere, over places read and not read
                const qsizetype start = below(plain.size());
                const qsizetype n = std::min<qsizetype>(1 + below(40), plain.size() - start);
                QVector<qint64> stretch;
                for (qsizetype i = 0; i < n; ++i)
                    stretch << (random() % 5 == 0 ? kUnread : plain.at(start + i) != kUnread ? plain.at(start + i) : nextId++);
                ids.replace(start, stretch);
                for (qsizetype i = 0; i < n; ++i)
                    plain[start + i] = stretch.at(i);
                break;
            }
            case 1: {  // one place set (a new row's id once stored, a place found gone)
                if (plain.isEmpty())
                    break;
                const qsizetype i = below(plain.size());
                const qint64 v = random() % 3 == 0 ? -2 : nextId++;
                ids.set(i, v);
                plain[i] = v;
                break;
            }
            case 2: {  // a new row started before a row or after the last
                const qsizetype i = random() % 2 ? plain.size() : below(plain.size() + 1);
                ids.insert(i, 0);
                plain.insert(i, 0);
                break;
            }
            case 3: case 4: {  // a row deleted, read or not
                if (plain.isEmpty())
                    break;
                const qsizetype i = below(plain.size());
                ids.remove(i);
                plain.remove(i);
                break;
            }
            case 5: {  // more places at the end
                const qsizetype n = below(20);
                ids.appendUnread(n);
                plain.insert(plain.size(), n, kUnread);
                break;
            }
            case 6: {
                const qint64 v = random() % 2 ? kUnread : plain.isEmpty() ? 0 : plain.at(below(plain.size()));
                EXPECT_EQ(ids.indexOf(v), plain.indexOf(v)) << "value " << v << " at step " << step;
                // The nearest row ids after and before a place, as a stretch is read from them.
                const qsizetype i = below(plain.size() + 1), end = i + below(plain.size() + 1 - i);
                qsizetype next = i, previous = std::min(i, plain.size() - 1);
                while (next < end && plain.at(next) <= 0)
                    ++next;
                while (previous >= 0 && plain.at(previous) <= 0)
                    --previous;
                EXPECT_EQ(ids.nextId(i, end), next) << i << ".." << end << " at step " << step;
                EXPECT_EQ(ids.previousId(i), previous) << i << " at step " << step;
                break;
            }
            }
            expectSame(ids, plain, step);
            if (HasFatalFailure())
                return;
        }
        QVector<qint64> read;
        ids.forEachRead([&read](qint64 v) { read << v; });
        QVector<qint64> plainRead;
        for (qint64 v : plain)
            if (v != kUnread)
                plainRead << v;
        EXPECT_EQ(read, plainRead);
    }
}

TEST(RowIds, ACopyKeepsWhatItHeldWhileTheOriginalChanges) {
    // A transaction keeps the view's ids to go back to on a rollback.
    RowIds ids;
    ids.append({1, 2, 3});
    ids.appendUnread(1000000);
    const RowIds copy = ids;
    ids.replace(500000, {7, 8});
    ids.set(1, 9);
    ids.remove(0);
    ids.insert(ids.size(), 0);
    EXPECT_EQ(copy.size(), 1000003);
    EXPECT_EQ(copy.at(0), 1);
    EXPECT_EQ(copy.at(1), 2);
    EXPECT_EQ(copy.at(500000), kUnread);
    EXPECT_EQ(copy.indexOf(7), -1);
    EXPECT_EQ(ids.size(), 1000003);
    EXPECT_EQ(ids.at(0), 9);
    EXPECT_EQ(ids.at(499999), 7);
    EXPECT_EQ(ids.at(ids.size() - 1), 0);
    EXPECT_EQ(ids.indexOf(kUnread), 2);
}
