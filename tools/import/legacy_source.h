#pragma once
// The older program's eleven table files read into rows as the program keeps them, with every
// value that could not be taken exactly as it stood and every unit key two units share.
// Reading never writes anything; legacy_writer.h stores the rows.

#include "engine/tabledef.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace import {

// Called while a table is read or written: table file name, rows done, rows in all.
using Progress = std::function<void(const QString& table, qint64 done, qint64 total)>;

// A value that could not be taken as it stood, and what was made of it.
struct ValueIssue {
    QString table;   // file name, "house3.db"
    qint64 row = 0;  // row number in the file, from 1
    QString field;
    QString bytes;   // the field's raw bytes in hex
    QString problem;
    QString done;    // what was stored instead
};

// A unit whose key an earlier unit already has.
struct SharedKey {
    QString key;
    qint64 firstRow = 0, laterRow = 0;  // rows of house1
    QString firstUnit, laterUnit;       // the two units described for a person
    QString newKey;                     // the next free key, given to the later unit
};

// A detail row linked to a shared key: which of the units it belongs to cannot be known.
struct Relink {
    QString table;
    qint64 row = 0;
    QString key;
    QString what;  // the row described for a person (owner's name, space number, ...)
};

struct SourceTable {
    const engine::TableDef* def = nullptr;
    QString fileName;                // as found in the folder
    int codePage = 0;                // as the file's header gives it
    std::vector<QStringList> rows;   // in file order, values as the program keeps them
};

struct Source {
    std::vector<SourceTable> tables;  // in schema order
    std::vector<ValueIssue> issues;
    std::vector<SharedKey> sharedKeys;
    std::vector<Relink> relinks;
    qint64 rowCount() const;
    // Every row and every value taken exactly as it stood.
    bool exact() const { return issues.empty() && sharedKeys.empty(); }
};

// The file of each table in the folder, matched without regard to case ("HOUSE1.db");
// other files are ignored. A missing file, or two files for one table, is added to `faults`
// (its path is then empty). A folder that does not exist is a legacy::FormatError.
std::vector<QString> findTableFiles(const QString& dir, const engine::Schema& schema, QStringList& faults);

// Reads every table of the schema from the folder. Files that are missing or cannot be read,
// or whose fields differ from the table's, are one legacy::FormatError naming each file and
// what is wrong with it, a line each.
// Values that cannot be taken exactly are repaired and listed; a later unit sharing a key
// is given the next free key and listed with the detail rows linked to that key.
Source readFolder(const QString& dir, const engine::Schema& schema, const Progress& progress = {});

}  // namespace import
