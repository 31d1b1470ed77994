#pragma once
// Checks of what the stored rows must agree on: the two number pools against the records that
// hold their numbers, detail rows against their units, unit keys, field sizes in code page 950,
// and the drift the older program let in (a parking row's unit number, ID numbers, a resident's
// 性別).
// Used by `dalou-admin check` and by the importer's report; no window uses it.

#include <QString>
#include <vector>

namespace engine { class Database; }

namespace data {

struct Finding {
    enum class Kind {
        InUseWithoutHolder,     // a pool number marked 使用中 that no record holds
        HeldButIdle,            // a record holds a number the pool marks 閒置
        HeldButNotInPool,       // a record holds a number the pool does not have
        DuplicatePoolNumber,    // one number planned twice
        BadStatusWord,          // a status with blanks, or a word other than 閒置 / 使用中
        OrphanDetail,           // an owner, resident, fee or parking row of no unit
        DuplicateOwnerOrFee,    // more than one owner or fee row for one unit
        SharedUnitKey,          // two units with one key
        TextDoesNotFit,         // text longer than its field in code page 950, or outside it
        Integrity,              // the storage's own integrity check
        Permissions,            // file or folder readable or writable by others
        BadNumber,              // a number field holding something that is not its kind of number
        MissingTable,           // a table of the program that storage does not have
        // Drift of the older tables, reported (never refused, never repaired):
        ParkingUnitNumber,      // a parking row whose 戶號 (E004) is not its unit's (A005)
        BadIdNumber,            // a national ID number (B003, C003) that fails its check
        MissingSex,             // a resident (house3) without 性別 (C004)
    };
    Kind kind;
    QString table;       // "house7", or empty for the file as a whole
    qint64 row = 0;      // storage row id, 0 when the finding is not about one row
    QString field;       // field name, when the finding is about one field
    QString text;        // what is wrong, in words, for the report
    bool repairable = false;  // has one safe answer that a repair may apply
};

// Every finding about the rows of the database, in a stable order (table, then row).
std::vector<Finding> checkConsistency(engine::Database& db);

// Mends what has one safe answer: each pool status set from the records that hold its number
// (使用中 when held, 閒置 when not, blanks trimmed), in one transaction, and the file, its side
// files and its folder made private to their owner. What needs a person (orphans, duplicates,
// text that does not fit) is left alone. Returns one entry per change made, in the order of
// checkConsistency; the text says what was changed.
std::vector<Finding> repairConsistency(engine::Database& db);

// One line of a report: "house9 第 12 筆 I002：…", or the text alone for the file as a whole.
QString describe(const Finding& finding);

}  // namespace data
