/*
 * Turns one table of a database into CSV, on standard output or in a file. runExport first refuses
 * an unwanted overwrite, then opens the database and a Dataset over the table, and passes that
 * open Dataset to writeTable. Both outputs share writeTable, so their headings and rows are laid
 * out alike.
 */
#include "export.h"

#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/csv.h"
#include "engine/database.h"
#include "engine/dataset.h"
#include "engine/error.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace admin {
namespace {

// The view must already be open.
void writeTable(engine::Dataset& view, engine::CsvWriter& csv) {
    const engine::TableDef& def = view.table();
    QStringList fields;
    // A field without a label falls back to its name, so no column is left without a title.
    for (const engine::FieldDef& field : def.fields())
        fields << (field.label.isEmpty() ? field.name : field.label);
    csv.writeRow(fields);
    for (int row = 0; row < view.rowCount(); ++row) {
        fields.clear();
        for (int f = 0; f < def.fieldCount(); ++f)
            fields << view.textAt(row, f);
        csv.writeRow(fields);
    }
}

}  // namespace

int runExport(const QString& alias, const engine::TableDef& table, const QString& file, bool force) {
    const bool toStdout = file == QLatin1String("-");
    // This comes before the database is opened. For "-" it is skipped, so a file of that name does
    // not matter.
    if (!toStdout && !force && QFileInfo::exists(file))
        throw engine::Error(QStringLiteral("%1 already exists; give --force to replace it").arg(file));

    const engine::Location where = engine::AliasTable::load().resolve(alias);
    std::unique_ptr<engine::Database> db = engine::Database::open(where, data::schema());
    engine::Dataset view(*db, table.name());
    view.open();

    if (toStdout) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly))
            throw engine::Error(QStringLiteral("cannot write to standard output"));
        engine::CsvWriter csv(out);
        writeTable(view, csv);
        // Writes are buffered, so a full disk or a closed pipe may show up only at this flush.
        if (!out.flush())
            throw engine::Error(QStringLiteral("cannot write to standard output"));
        return 0;
    }
    engine::writeCsvFile(file, [&view](engine::CsvWriter& csv) { writeTable(view, csv); });
    const QString line = QStringLiteral("Wrote %1 rows of %2 to %3\n").arg(view.rowCount()).arg(table.name(), file);
    std::fputs(line.toUtf8().constData(), stdout);
    return 0;
}

}  // namespace admin
