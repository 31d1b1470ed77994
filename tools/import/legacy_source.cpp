/*
 * Reads a folder of Paradox tables into a Source. One path is found per schema table, the file's
 * fields are matched to the table's, and each value is converted and put in schema field order, so
 * later code can index a row by its TableDef. Repaired values are noted as issues and reading goes
 * on, while a FormatError ends the reading of that file and is gathered with those of the others.
 * Shared keys are resolved last, on a complete Source. The tables keep pointers into the schema,
 * which must therefore outlive the Source.
 */
#include "legacy_source.h"

#include "shared_keys.h"

#include "engine/cp950.h"
#include "legacy/format_error.h"
#include "legacy/paradox_table.h"
#include "legacy/paradox_values.h"

#include <QDir>
#include <QFileInfo>

namespace import {
namespace {

using engine::FieldKind;
using legacy::FieldType;
using legacy::FormatError;

// Both describe functions word a field's type for the mismatch message in matchFields, so the
// file's side and the wanted side can be compared.
QString describe(const engine::FieldDef& f) {
    switch (f.kind) {
    case FieldKind::Text: return QStringLiteral("alpha %1").arg(f.size);
    case FieldKind::Integer: return QStringLiteral("long integer");
    case FieldKind::Decimal: return QStringLiteral("BCD");
    }
    return QString();
}

QString describe(const legacy::Field& f) {
    if (f.type == FieldType::Alpha)
        return QStringLiteral("alpha %1").arg(f.size);
    if (f.type == FieldType::Bcd)
        return QStringLiteral("BCD with %1 decimals").arg(f.decimals);
    return legacy::typeName(f.type);
}

// A text field must have exactly the wanted size; a shorter one is refused too. An auto-increment
// field passes as an integer, and a BCD field may have any number of decimals up to 10.
bool sameKind(const engine::FieldDef& want, const legacy::Field& have) {
    switch (want.kind) {
    case FieldKind::Text: return have.type == FieldType::Alpha && have.size == want.size;
    case FieldKind::Integer: return have.type == FieldType::Long || have.type == FieldType::AutoInc;
    case FieldKind::Decimal: return have.type == FieldType::Bcd && have.decimals <= 10;
    }
    return false;
}

// For each field of the table, the index of the file's field of that name. The names are
// matched without regard to case; the order may differ, the set and the kinds may not.
std::vector<int> matchFields(const legacy::ParadoxTable& file, const engine::TableDef& def) {
    // Table fields A001, A002 and file fields a002, A001 give the map 1, 0: position in the table,
    // index in the file.
    const auto& have = file.fields();
    std::vector<int> map;
    for (const engine::FieldDef& want : def.fields()) {
        int found = -1;
        for (size_t i = 0; i < have.size(); ++i) {
            if (have[i].name.compare(want.name, Qt::CaseInsensitive) == 0)
                found = int(i);
        }
        if (found < 0)
            throw FormatError(QStringLiteral("%1: has no field %2 (%3)").arg(file.fileName(), want.name, describe(want)));
        if (!sameKind(want, have[size_t(found)]))
            throw FormatError(QStringLiteral("%1: field %2 is %3; it must be %4")
                                  .arg(file.fileName(), want.name, describe(have[size_t(found)]), describe(want)));
        map.push_back(found);
    }
    // The first pass proves that no wanted field is missing; this one refuses extra and repeated
    // names. Together they make the match one to one, so no column of the file is dropped
    // unnoticed.
    for (size_t i = 0; i < have.size(); ++i) {
        if (def.indexOf(have[i].name) < 0)
            throw FormatError(QStringLiteral("%1: has a field %2 that table %3 does not have")
                                  .arg(file.fileName(), have[i].name, def.name()));
        for (size_t j = 0; j < i; ++j) {
            if (have[j].name.compare(have[i].name, Qt::CaseInsensitive) == 0)
                throw FormatError(QStringLiteral("%1: has field %2 twice").arg(file.fileName(), have[i].name));
        }
    }
    return map;
}

// A text taken from the file must also be one the program can store in its field: every
// character in code page 950 and no longer than the field in its bytes.
legacy::Value storable(legacy::Value v, const engine::FieldDef& field) {
    // The size counts bytes, not characters: three two-byte characters need 6 bytes and do not fit
    // a field of size 4.
    if (!engine::cp950::firstUnfit(v.text) && engine::cp950::byteLength(v.text) <= field.size)
        return v;
    QString fixed;
    for (QChar c : v.text)
        fixed += engine::cp950::firstUnfit(QString(c)) ? QChar(u'?') : c;
    // The cut comes after the replacement, so it measures the text that will be stored, with its
    // question marks.
    fixed = engine::cp950::truncate(fixed, field.size);
    const QString problem = QStringLiteral("does not fit the field in code page 950");
    // The value may already carry a problem from alphaValue; the new one is appended so the report
    // names both.
    v.problem = v.problem.isEmpty() ? problem : v.problem + QStringLiteral("; ") + problem;
    v.repair = v.repair.isEmpty() ? QStringLiteral("characters outside the code page written as ?, cut to the field")
                                  : v.repair + QStringLiteral("; cut to the field");
    v.text = fixed;
    return v;
}

legacy::Value convert(const engine::FieldDef& field, const legacy::Field& fileField, QByteArrayView bytes) {
    switch (field.kind) {
    case FieldKind::Text:
        return storable(legacy::alphaValue(bytes), field);
    case FieldKind::Integer: {
        legacy::Value v;
        // When longValue yields no number the text stays empty, and no problem is set here, so an
        // empty integer is not recorded as a repair.
        if (auto n = legacy::longValue(bytes))
            v.text = QString::number(*n);
        return v;
    }
    case FieldKind::Decimal:
        // The decimals are those of the file's field, since sameKind sets only an upper limit for
        // them.
        return legacy::bcdValue(bytes, fileField.decimals);
    }
    return {};
}

SourceTable readTable(const QString& path, const engine::TableDef& def, Source& source, const Progress& progress) {
    const legacy::ParadoxTable file = legacy::ParadoxTable::read(path);
    // Matching comes before the first row, so a file with the wrong fields fails without adding
    // any issues.
    const std::vector<int> map = matchFields(file, def);
    SourceTable out;
    out.def = &def;
    out.fileName = file.fileName();
    out.codePage = file.codePage();
    out.rows.reserve(size_t(file.rowCount()));
    const qsizetype rows = file.rowCount();
    for (qsizetype r = 0; r < rows; ++r) {
        QStringList values;
        values.reserve(def.fieldCount());
        for (int f = 0; f < def.fieldCount(); ++f) {
            const legacy::Field& fileField = file.fields()[size_t(map[size_t(f)])];
            const QByteArrayView bytes = file.value(r, map[size_t(f)]);
            legacy::Value v = convert(def.field(f), fileField, bytes);
            // The raw bytes are kept as hex beside the repaired text, so the report can show what
            // the file held. Rows are counted from 1: r = 0 is reported as row 1.
            if (!v.ok())
                source.issues.push_back({out.fileName, r + 1, def.field(f).name, legacy::hex(bytes), v.problem,
                                         v.text.isEmpty() ? v.repair + QStringLiteral(" (stored empty)")
                                                          : v.repair + QStringLiteral(": \"%1\"").arg(v.text)});
            values << v.text;
        }
        out.rows.push_back(std::move(values));
        // Reports after rows 1, 1025, 2049 and so on, and after the last row; a table without rows
        // reports nothing.
        if (progress && (r % 1024 == 0 || r + 1 == rows))
            progress(out.fileName, r + 1, rows);
    }
    return out;
}

}  // namespace

qint64 Source::rowCount() const {
    qint64 n = 0;
    for (const SourceTable& t : tables)
        n += qint64(t.rows.size());
    return n;
}

std::vector<QString> findTableFiles(const QString& dir, const engine::Schema& schema, QStringList& faults) {
    const QDir folder(dir);
    // Without this test a wrong folder name would give an empty listing and a fault for every
    // table instead of one clear message.
    if (!QFileInfo(dir).isDir())
        throw FormatError(QStringLiteral("%1: no such folder").arg(dir));
    // Hidden and system files are listed too, so a table file with such an attribute is not
    // reported as missing.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    std::vector<QString> files;
    for (const engine::TableDef& def : schema.tables()) {
        const QString wanted = def.name() + QStringLiteral(".db");
        QStringList found;
        // A case-sensitive file system can hold both house1.db and HOUSE1.DB; all matches are
        // collected so that neither is picked silently.
        for (const QString& name : names) {
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                found << name;
        }
        if (found.isEmpty())
            faults << QStringLiteral("%1: the file of table %2 (%3) is missing").arg(dir, def.name(), wanted);
        else if (found.size() > 1)
            faults << QStringLiteral("%1: table %2 has more than one file (%3); keep one")
                          .arg(dir, def.name(), found.join(QStringLiteral(", ")));
        // An empty path is pushed when there is no single match, which keeps the list index for
        // index in step with schema.tables(); readFolder relies on that.
        files.push_back(found.size() == 1 ? folder.filePath(found.front()) : QString());
    }
    return files;
}

Source readFolder(const QString& dir, const engine::Schema& schema, const Progress& progress) {
    // Every file is looked at, so one run names every file that cannot be read.
    QStringList faults;
    const std::vector<QString> files = findTableFiles(dir, schema, faults);
    Source source;
    for (size_t i = 0; i < files.size(); ++i) {
        // findTableFiles has already added the fault for this table.
        if (files[i].isEmpty())
            continue;
        try {
            source.tables.push_back(readTable(files[i], schema.tables()[i], source, progress));
        } catch (const FormatError& e) {
            faults << e.message();
        }
    }
    // Past this point source.tables holds one entry per schema table, in schema order.
    if (!faults.isEmpty())
        throw FormatError(faults.join(u'\n'));
    // This has to wait for all the tables, because the rows linked to a house1 key are in other
    // tables.
    resolveSharedKeys(source);
    return source;
}

}  // namespace import
