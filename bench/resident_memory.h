#pragma once
// The program's own resident memory with one window open, apart from the benchmark's: a fresh
// run of the benchmark binary, given kMeasureOption and a database, opens the data module and
// the window on it and prints its resident memory before and after the window.
#include "proc_status.h"

#include "data/tables.h"
#include "data/udatamodule1.h"
#include "engine/aliases.h"
#include "engine/database.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace bench {

inline constexpr const char* kMeasureOption = "--resident-memory-of=";

inline long residentKiB() { return statusKiB("VmRSS"); }

// What the fresh run does: prints "KiB-before KiB-with-window".
template <class Window>
int measureResidentMemory(const QString& databasePath) {
    engine::AliasTable aliases = engine::AliasTable::defaults();
    aliases.set(engine::kMainAlias, {engine::Location::Backend::Sqlite, databasePath});
    engine::Session session(aliases, data::schema());
    data::TDataModule1 dm(session);
    const long before = residentKiB();
    Window window(dm);
    window.show();
    QApplication::processEvents();
    std::printf("%ld %ld\n", before, residentKiB());
    return 0;
}

// In the fresh run (given kMeasureOption and a database): measures and gives the exit status.
// Nothing in a normal run.
template <class Window>
std::optional<int> measureIfAsked(int argc, char** argv) {
    if (argc != 2 || !QByteArray(argv[1]).startsWith(kMeasureOption))
        return std::nullopt;
    return measureResidentMemory<Window>(QString::fromLocal8Bit(argv[1] + std::strlen(kMeasureOption)));
}

// Runs this binary afresh on the database; {before, with window} in KiB, -1 when it failed.
inline std::pair<long, long> residentMemoryInFreshProcess(const QString& databasePath) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kMeasureOption) + databasePath});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return {-1, -1};
    const QList<QByteArray> kib = child.readAllStandardOutput().trimmed().split(' ');
    if (kib.size() != 2)
        return {-1, -1};
    return {kib[0].toLong(), kib[1].toLong()};
}

}  // namespace bench
