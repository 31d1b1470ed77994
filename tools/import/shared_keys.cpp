/*
 * Makes the unit keys in house1 unique by changing the rows in memory. All keys are collected
 * first; a pass in file order then leaves a key with the first unit that has it and gives later
 * ones a free key. Rows of the other tables are listed but not changed, so they stay linked to the
 * first unit.
 */
#include "shared_keys.h"

#include "engine/cp950.h"

#include <QDateTime>
#include <QHash>

namespace import {
namespace {

constexpr int kKeyBytes = 20;

SourceTable* find(Source& source, const char* name) {
    for (SourceTable& t : source.tables) {
        if (t.def->name() == QLatin1String(name))
            return &t;
    }
    return nullptr;
}

// A field name the table does not have reads as an empty text.
QString field(const SourceTable& t, const QStringList& row, const char* name) {
    const int i = t.def->indexOf(QString::fromLatin1(name));
    return i < 0 ? QString() : row[i];
}

QString unit(const SourceTable& units, qint64 row) {
    const QStringList& r = units.rows[size_t(row - 1)];
    return QStringLiteral("row %1 (戶號 \"%2\", 棟別 \"%3\", 樓層 \"%4\", 座落地址 \"%5\")")
        .arg(row).arg(field(units, r, "A005"), field(units, r, "A003"), field(units, r, "A004"), field(units, r, "A008"));
}

// What a person needs to recognise a detail row.
QString detail(const SourceTable& t, const QStringList& r) {
    const QString& name = t.def->name();
    if (name == QLatin1String("house2"))
        return QStringLiteral("owner \"%1\"").arg(field(t, r, "B002"));
    if (name == QLatin1String("house3"))
        return QStringLiteral("resident \"%1\"").arg(field(t, r, "C002"));
    if (name == QLatin1String("house4"))
        return QStringLiteral("fee settings from \"%1\"").arg(field(t, r, "D002"));
    return QStringLiteral("parking space \"%1\", unit number \"%2\"").arg(field(t, r, "E003"), field(t, r, "E004"));
}

}  // namespace

QString nextFreeKey(const QString& key, const QSet<QString>& used) {
    QDateTime t = QDateTime::fromString(key, QStringLiteral("yyyyMMddHHmmss"));
    // The length is tested as well as the date, so only a full 14-digit time stamp is counted on
    // in seconds. A key ending in 235959 moves on to 000000 of the next day.
    if (key.size() == 14 && t.isValid()) {
        QString next;
        do {
            t = t.addSecs(1);
            next = t.toString(QStringLiteral("yyyyMMddHHmmss"));
        } while (used.contains(next));
        return next;
    }
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral("-%1").arg(n);
        // The key is cut to make room for the suffix: a 20-byte key keeps 18 bytes before "-2" and
        // 17 before "-10". The suffix is plain ASCII, so its length is also its size in bytes.
        const QString next = engine::cp950::truncate(key, kKeyBytes - int(suffix.size())) + suffix;
        if (!used.contains(next))
            return next;
    }
}

void resolveSharedKeys(Source& source) {
    SourceTable* units = find(source, "house1");
    if (!units)
        return;
    const int keyField = units->def->indexOf(u"A001");
    // Filled with every key before any is changed, so a new key cannot take one that a row further
    // down already has. If the second after a shared key is in use, the later unit gets the one
    // after that.
    QSet<QString> used;
    for (const QStringList& r : units->rows)
        used.insert(r[keyField]);
    QHash<QString, qint64> firstRow;
    QSet<QString> listed;
    for (size_t i = 0; i < units->rows.size(); ++i) {
        QString& key = units->rows[i][keyField];
        if (key.isEmpty())
            continue;  // units without a key are not linked to anything
        const auto it = firstRow.constFind(key);
        if (it == firstRow.cend()) {
            firstRow.insert(key, qint64(i) + 1);
            continue;
        }
        SharedKey shared{key, *it, qint64(i) + 1, unit(*units, *it), unit(*units, qint64(i) + 1),
                         nextFreeKey(key, used)};
        // A third unit with the same key must not be given this new key again.
        used.insert(shared.newKey);
        // Linked rows are listed once per key, however many units share it.
        if (!listed.contains(key)) {
            listed.insert(key);
            for (const char* name : {"house2", "house3", "house4", "house5"}) {
                const SourceTable* t = find(source, name);
                if (!t)
                    continue;
                for (size_t r = 0; r < t->rows.size(); ++r) {
                    // The link to the unit is the first field of these tables.
                    if (t->rows[r][0] == key)
                        source.relinks.push_back({t->fileName, qint64(r) + 1, key, detail(*t, t->rows[r])});
                }
            }
        }
        // key refers to the text in the row itself, so it is overwritten only after the search
        // above has compared the detail rows with the old key.
        key = shared.newKey;
        source.sharedKeys.push_back(shared);
    }
}

}  // namespace import
