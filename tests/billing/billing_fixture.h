#pragma once
// A temporary database with units to bill: each unit written with its owner, fee row and
// parking rows through the same checked inserts the demo community uses.

#include "support/temp_database.h"

#include "billing/settings.h"
#include "data/row_writer.h"
#include "data/tables.h"

#include <QStringList>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace billing_test {

// The schema version just before the step that gives the change log its login field: the step
// that makes no table and no index (besides the counts and the order steps, which make their
// tables themselves).
inline int versionBeforeLoginStep() {
    const auto& steps = data::schema().steps();
    int before = -1;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].tables.empty() && steps[i].indexes.empty() && int(i) + 1 != data::schema().orderFromStep())
            before = int(i);
    return before;
}

struct Space {
    QString number, e014, e002, status, fee, rent;
};

struct TestUnit {
    QString key, number;
    QString area;                        // A009
    bool feeRow = true;
    QString d006, d003, d004, d002;      // start date forms
    QString basis;                       // D008
    QString d009, d010, d011;
    std::vector<Space> spaces;
    QString owner = QStringLiteral("王小明");
    QString tenant;                      // a resident 承租
};

// Writes the units in one transaction.
inline void addUnits(engine::Database& db, const std::vector<TestUnit>& units) {
    engine::Transaction tx(db);
    data::RowWriter w(db);
    for (const TestUnit& u : units) {
        w.add(1, {u.key, "示範社區", "A棟", "3", u.number, "自住", "住宅", "台北市某路1號", u.area, "100"});
        w.add(2, {u.key, u.owner, "", "", "", "", "", "", "", "", ""});
        if (!u.tenant.isEmpty())
            w.add(3, {u.key, u.tenant, "", "", "承租", "", "", "", "", "", "", "", "k" + u.key});
        if (u.feeRow)
            w.add(4, {u.key, u.d002, u.d003, u.d004, "", u.d006, "", u.basis, u.d009, u.d010, u.d011});
        for (const Space& s : u.spaces)
            w.add(5, {u.key, s.e002, s.number, u.number, "", "", "汽車位", s.status, s.fee, s.rent, "", "", "", s.e014, "", ""});
    }
    tx.commit();
}

// A unit billed 每戶 from 2025/01/01 with nothing else.
inline TestUnit plainUnit(const QString& key, const QString& number) {
    TestUnit u;
    u.key = key;
    u.number = number;
    u.d006 = QStringLiteral("2025/01/01");
    u.basis = QStringLiteral("每戶");
    return u;
}

inline void setSettings(engine::Database& db, const QList<QPair<QString, QString>>& values) {
    for (const auto& [key, value] : values)
        billing::setSetting(db, key, value);
}

}  // namespace billing_test
