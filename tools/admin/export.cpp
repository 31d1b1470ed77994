/*
 * Copies one table of a database to a CSV file, headed by its column titles. The command checks
 * the table name and the output file before it opens the database, then loads the rows into a
 * dataset. That dataset is handed to the CSV writer through a callback, and its row count goes
 * into the closing message.
 */
#include "export.h"

#include "command_line.h"
#include "outfile.h"
#include "output.h"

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

void writeTable(engine::Dataset& view, engine::CsvWriter& csv) {
    const engine::TableDef& def = view.table();
    QStringList fields;
    // A field without a label falls back to its name, so that no title is blank.
    for (const engine::FieldDef& field : def.fields())
        fields << (field.label.isEmpty() ? field.name : field.label);
    csv.writeRow(fields);
    for (int row = 0; row < view.rowCount(); ++row) {
        fields.clear();
        // Fields go out in the order of the table definition, the same order as the titles above.
        for (int f = 0; f < def.fieldCount(); ++f)
            fields << view.textAt(row, f);
        csv.writeRow(fields);
    }
}

}  // namespace

const char kExportHelp[] =
    "Writes every row of TABLE (house1 to house11, or one of the program's own such as\n"
    "billing_payments) of the database that ALIAS\n"
    "(default 大樓) names to FILE as CSV, in table order, for a spreadsheet: UTF-8\n"
    "with a byte-order mark, every field in double quotes, lines ending in CR LF,\n"
    "and first a line of the column titles the program's grids show. Excel and\n"
    "LibreOffice open it with the Chinese intact. A text that a spreadsheet would run\n"
    "as a formula (it starts with =, +, -, @, a tab or a carriage return, and is not a\n"
    "plain number) is written with an apostrophe in front. FILE - writes to standard\n"
    "output. An existing FILE is refused unless --force is given. The file appears\n"
    "whole or not at all, readable by its owner only (600).\n";

int exportCommand(const Args& args) {
    // The pointer is used again below, which relies on refuse not returning for an unknown table.
    const engine::TableDef* table = data::schema().find(args.operand(0));
    if (!table)
        args.refuse(QStringLiteral("unknown table '%1' (house1 to house11, or one of the program's own)").arg(args.operand(0)));
    const QString file = args.operand(1);
    checkOutput(args, file);
    const QString alias = args.alias(2);
    const engine::Location where = engine::AliasTable::load().resolve(alias);
    std::unique_ptr<engine::Database> db = engine::Database::open(where, data::schema());
    engine::Dataset view(*db, table->name());
    // The dataset has to be open before writeTable asks it for its row count and texts.
    view.open();
    writeCsv(args, file, [&view](engine::CsvWriter& csv) { writeTable(view, csv); });
    if (file != QLatin1String("-"))
        say(QStringLiteral("Wrote %1 of %2 to %3").arg(counted(view.rowCount(), "row", "rows"), table->name(), file));
    return 0;
}

}  // namespace admin
