#pragma once
// Table files shaped like the program's tables, as the older program declared them: text as
// alpha fields of their size, integers as long integers, the decimal as BCD with 10 decimals.
// Values are given as text: "" is the empty field.

#include "paradox_writer.h"

#include "engine/tabledef.h"

#include <QDir>
#include <QStringList>
#include <map>

namespace legacy_test {

inline std::vector<FieldSpec> fieldsOf(const engine::TableDef& def) {
    std::vector<FieldSpec> out;
    for (const engine::FieldDef& f : def.fields()) {
        switch (f.kind) {
        case engine::FieldKind::Text: out.push_back({f.name.toLatin1(), 0x01, f.size}); break;
        case engine::FieldKind::Integer: out.push_back({f.name.toLatin1(), 0x04, 4}); break;
        case engine::FieldKind::Decimal: out.push_back({f.name.toLatin1(), 0x17, 10}); break;
        }
    }
    return out;
}

inline std::vector<QByteArray> storedRow(const engine::TableDef& def, const QStringList& values) {
    std::vector<QByteArray> out;
    for (int i = 0; i < def.fieldCount(); ++i) {
        const engine::FieldDef& f = def.field(i);
        const QString v = i < values.size() ? values[i] : QString();
        switch (f.kind) {
        case engine::FieldKind::Text: out.push_back(alpha(v, f.size)); break;
        case engine::FieldKind::Integer:
            out.push_back(longInt(v.isEmpty() ? std::nullopt : std::optional<qint32>(v.toInt())));
            break;
        case engine::FieldKind::Decimal: out.push_back(bcd(v, 10)); break;
        }
    }
    return out;
}

// Rows of each table by its name ("house1"); tables not given are written empty.
using TableRows = std::map<QString, std::vector<QStringList>>;

// Writes every table of the schema into the folder as "<name>.DB" (or the name in `fileNames`).
inline void writeTables(const QString& dir, const engine::Schema& schema, const TableRows& rows,
                        const std::map<QString, QString>& fileNames = {}) {
    QDir().mkpath(dir);
    for (const engine::TableDef& def : schema.tables()) {
        ParadoxWriter w(fieldsOf(def));
        if (def.name() == QLatin1String("house1"))
            w.keyFields(1);
        if (auto it = rows.find(def.name()); it != rows.end()) {
            for (const QStringList& r : it->second)
                w.addRow(storedRow(def, r));
        }
        const auto named = fileNames.find(def.name());
        w.save(dir + u'/' + (named != fileNames.end() ? named->second : def.name() + QStringLiteral(".DB")));
    }
}

}  // namespace legacy_test
