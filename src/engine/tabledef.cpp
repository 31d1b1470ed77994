/*
 * Finds tables and fields by name without regard to case. A schema holds its base tables and,
 * apart from them, the steps that add further ones; a search goes through a single list of both,
 * base tables first, so the first match wins. Table names are cut to a bare lower-case form
 * beforehand, which lets a file name find its table.
 */
#include "engine/tabledef.h"

#include "engine/changelog.h"
#include "engine/error.h"

namespace engine {

int FieldDef::gridWidth() const {
    if (displayWidth > 0)
        return displayWidth;
    switch (kind) {
    case FieldKind::Text: return size;
    case FieldKind::Integer: return 11;  // room for -2147483648
    case FieldKind::Decimal: return 20;
    }
    return size;
}

TableDef::TableDef(QString name, std::vector<FieldDef> fields)
    : name_(std::move(name)), fields_(std::move(fields)) {}

int TableDef::indexOf(QStringView fieldName) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int TableDef::require(QStringView fieldName) const {
    int i = indexOf(fieldName);
    if (i < 0)
        throw Error(QStringLiteral("資料表 %1 沒有欄位 %2").arg(name_, fieldName.toString()));
    return i;
}

void Schema::add(TableDef table) { tables_.push_back(std::move(table)); }

const TableDef* Schema::changeLog() const { return find(changelog::kTable); }

void Schema::addStep(SchemaStep step) { steps_.push_back(std::move(step)); }

QString Schema::tableNameOf(QStringView tableOrFileName) {
    QString name = tableOrFileName.trimmed().toString().toLower();
    // Case is folded before this test, so ".DB" goes too: " HOUSE1.DB " becomes "house1".
    if (name.endsWith(QLatin1String(".db")))
        name.chop(3);
    return name;
}

std::vector<const TableDef*> Schema::allTables() const {
    std::vector<const TableDef*> out;
    // The pointers lead into the schema's own vectors: a later add or addStep can move the tables
    // and leave them dangling.
    for (const auto& t : tables_)
        out.push_back(&t);
    for (const auto& step : steps_)
        for (const auto& t : step.tables)
            out.push_back(&t);
    return out;
}

const TableDef* Schema::find(QStringView tableOrFileName) const {
    const QString name = tableNameOf(tableOrFileName);
    for (const TableDef* t : allTables())
        if (t->name().compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

}  // namespace engine
