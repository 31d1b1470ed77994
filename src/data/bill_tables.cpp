#include "data/bill_tables.h"
#include "data/own_fields.h"

#include "engine/database.h"
#include "engine/dialect.h"
#include "engine/fieldvalue.h"
#include "engine/tableread.h"

#include <QHash>

namespace data {
namespace {

using engine::FieldDef;
using engine::FieldKind;
using own::integer;
using own::text;

// The kinds as billing names them, with the settings' code field of each (see billing/settings).
struct KindCode {
    const char* name;
    const char* codeField;
    bool parking;
};
constexpr KindCode kKinds[] = {{"管理費", "fee_code", false},           {"網路費", "internet_code", false},
                               {"有線電視費", "cable_code", false},     {"其它費用", "other_code", false},
                               {"車位管理費", "space_fee_code", true},  {"車位租金", "space_rent_code", true}};

// Records for the items billed before the step: the kind by the item's account code, a space's
// items by the space number their description names ("…車位B-12").
void backfill(engine::Database& db) {
    QHash<QString, int> kindOfCode;
    {
        engine::TableRead settings(db, "billing_settings");
        if (!settings.next())
            return;
        for (int k = 0; k < 6; ++k)
            kindOfCode.insert(settings.text(settings.column(kKinds[k].codeField)).trimmed(), k);
    }
    QHash<QString, QList<QPair<QString, QString>>> spaces;  // unit key -> (space number, E016)
    {
        engine::TableRead r(db, "house5");
        const int unit = r.column("E001"), number = r.column("E003"), key = r.column("E016");
        while (r.next())
            if (!r.text(unit).isEmpty() && !r.text(key).isEmpty())
                spaces[r.text(unit)].append({r.text(number), r.text(key)});
    }
    const engine::TableDef& def = *db.schema().find(u"billing_billed");
    engine::Statement& insert = db.statement(db.dialect().insertRow(def));
    engine::TableRead r(db, "house11");
    const int unit = r.column("K015"), year = r.column("K003"), month = r.column("K004"), code = r.column("K006"),
              text = r.column("K008"), serial = r.column("K001"), item = r.column("K002"), amount = r.column("K010");
    while (r.next()) {
        if (r.text(unit).isEmpty() || r.integer(year) <= 0 || r.integer(month) < 1 || r.integer(month) > 12)
            continue;
        const auto kind = kindOfCode.constFind(r.text(code).trimmed());
        if (kind == kindOfCode.constEnd())
            continue;
        QString source = r.text(unit);
        if (kKinds[*kind].parking) {
            source.clear();
            for (const auto& [number, key] : spaces.value(r.text(unit)))
                if (!number.isEmpty() && r.text(text).endsWith(QStringLiteral("車位") + number))
                    source = key;
            if (source.isEmpty())
                continue;
        }
        const QStringList values{r.text(unit), r.text(year), r.text(month), QString::fromUtf8(kKinds[*kind].name),
                                 source, r.text(serial), r.text(item), r.text(amount)};
        for (int i = 0; i < def.fieldCount(); ++i)
            insert.bind(i, engine::storageValue(def.field(i), values.value(i)));
        db.exec(insert, &def);
        insert.finish();
    }
}

}  // namespace

engine::TableDef billedTable() {
    FieldDef unit = text("unit", 20, "索引", FieldDef::LogKey::Unit);
    return {"billing_billed", {
        unit,                                // the unit's key (A001, K015)
        integer("year", "年"),               // the month billed (ROC year and month)
        integer("month", "月"),
        text("kind", 20, "項目"),            // 管理費, 網路費, 有線電視費, 其它費用, 車位管理費, 車位租金
        text("source", 20, "來源"),          // the unit's key (its fee row), or the parking row's E016
        integer("serial", "單據流水號", FieldDef::Index::Plain),  // the bill (J001)
        integer("item", "項次"),             // the item (K002)
        integer("amount", "開立金額"),
    }};
}

engine::TableDef voidsTable() {
    FieldDef unit = text("unit", 20, "索引", FieldDef::LogKey::Unit);
    return {"billing_voids", {
        integer("serial", "單據流水號", FieldDef::Index::Plain),
        unit,
        text("voided_at", 19, "作廢時間"),  // yyyy-mm-dd hh:mm:ss
        text("desk", 60, "作廢電腦"),
        text("reason", 60, "作廢原因"),
        text("month", 10, "整月作廢"),      // 115/01 when voided with its whole month, else empty
    }};
}

engine::SchemaStep billedStep() {
    return {{billedTable(), voidsTable()},
            {{QStringLiteral("billing_billed_month"), QStringLiteral("billing_billed"), {"year", "month", "unit"}}},
            backfill};
}

}  // namespace data
