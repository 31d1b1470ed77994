#include "data/channel_tables.h"
#include "data/own_fields.h"

#include "engine/database.h"
#include "engine/fieldvalue.h"

namespace data {
namespace {

using engine::FieldDef;
using engine::FieldKind;
using own::integer;
using own::text;

// One row, kept as text and checked by the billing rules (billing/channels.h). Empty codes
// keep a channel off.
engine::TableDef channels() {
    return {"billing_channels", {
        text("va_code", 40, "企業代號"),
        text("va_length", 8, "虛擬帳號長度"),
        text("va_check", 200, "虛擬帳號檢查碼"),
        text("store_item", 16, "代收項目"),
        text("store_customer", 16, "銷帳編號客戶代號"),
        text("store_limit", 40, "超商代收上限"),
        text("store_check", 16, "超商檢查碼"),
    }};
}

// Each unit's own number, given once in the order units are first seen and never given again:
// the row stays when the unit is deleted, so its number is not reused.
engine::TableDef unitNumbers() {
    FieldDef key = text("unit_key", 20, "索引", FieldDef::Index::Unique);
    key.logKey = FieldDef::LogKey::Unit;
    return {"billing_unit_numbers", {
        key,
        integer("number", "戶編號", FieldDef::Index::Unique),
        text("unit_number", 20, "戶號"),          // A005 when the number was given
        text("assigned_at", 19, "編號時間"),
    }};
}

// Every line of a payment file that was posted: the file's digest and name, the line's number
// and content, and the line's own digest with how many identical lines came before it in that
// file, by which a line read again (the same file, or a bank's cumulative file) is known.
engine::TableDef reconciledLines() {
    return {"billing_reconciled_lines", {
        text("line_digest", 64, "資料列摘要", FieldDef::Index::Plain),
        integer("occurrence", "同列次"),
        text("file_digest", 64, "檔案摘要"),
        text("file_name", 200, "檔案"),
        integer("line_number", "列號"),
        text("content", 400, "內容"),
        text("account", 20, "帳號"),
        integer("amount", "金額"),
        text("paid_on", 14, "入帳日期"),
        text("taken_at", 19, "銷帳時間"),
        text("desk", 60, "銷帳電腦"),
    }};
}

void writeDefaultChannels(engine::Database& db) {
    const engine::TableDef& def = *db.schema().find(QStringLiteral("billing_channels"));
    const QHash<QString, QString> values{{"va_code", ""}, {"va_length", "16"}, {"va_check", "none"},
                                         {"store_item", ""}, {"store_customer", ""},
                                         {"store_limit", "20000"}, {"store_check", "AB-XY"}};
    engine::Statement& insert = db.statement(db.dialect().insertRow(def));
    for (int i = 0; i < def.fieldCount(); ++i)
        insert.bind(i, engine::storageValue(def.field(i), values.value(def.field(i).name)));
    db.exec(insert, &def);
    insert.finish();
}

}  // namespace

engine::SchemaStep channelsStep() {
    return {{channels(), unitNumbers(), reconciledLines()}, {}, writeDefaultChannels};
}

}  // namespace data
