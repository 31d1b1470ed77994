// The child of the crash test: stores rows through the engine until it is killed, and after each
// store has come back logs it (one line, forced to disk) as acknowledged:
//   I n   a new building row "Gn" inserted (house7)
//   E n   the community name's one row edited to "n" (house6), n always growing
//   T n   three receipt items with K001 = n stored in one transaction (house11)
// Usage: crash_writer DATABASE LOG FIRST-NUMBER

#include "data/tables.h"
#include "engine/database.h"
#include "engine/dataset.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: crash_writer DATABASE LOG FIRST-NUMBER\n", stderr);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int log = ::open(argv[2], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (log < 0)
        return 1;
    auto acknowledge = [log](char what, qint64 n) {
        const QByteArray line = QByteArray(1, what) + ' ' + QByteArray::number(n) + '\n';
        if (::write(log, line.constData(), size_t(line.size())) != line.size() || ::fsync(log) != 0)
            std::_Exit(1);
    };

    auto db = engine::Database::open({engine::Location::Backend::Sqlite, path}, data::schema());
    engine::Dataset buildings(*db, QStringLiteral("house7.db"));
    engine::Dataset community(*db, QStringLiteral("house6.db"));
    engine::Dataset items(*db, QStringLiteral("house11.db"));
    buildings.open();
    community.open();
    items.open();
    for (qint64 n = QByteArray(argv[3]).toLongLong();; ++n) {
        switch (n % 3) {
        case 0:
            buildings.append();
            buildings.setText(QStringLiteral("G001"), QStringLiteral("G%1").arg(n));
            buildings.post();
            acknowledge('I', n);
            break;
        case 1:
            if (community.isEmpty())
                community.append();
            else
                community.edit();
            community.setText(QStringLiteral("F001"), QString::number(n));
            community.post();
            acknowledge('E', n);
            break;
        default: {
            engine::Transaction tx(*db);
            for (int item = 1; item <= 3; ++item) {
                items.append();
                items.setText(QStringLiteral("K001"), QString::number(n));
                items.setText(QStringLiteral("K002"), QString::number(item));
                items.post();
            }
            tx.commit();
            acknowledge('T', n);
            break;
        }
        }
    }
}
