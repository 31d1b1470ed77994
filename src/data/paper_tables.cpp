#include "data/paper_tables.h"
#include "data/own_fields.h"

#include "engine/database.h"
#include "engine/fieldvalue.h"

namespace data {
namespace {

using engine::FieldDef;
using engine::FieldKind;
using own::integer;
using own::text;

// One row, kept as text and checked by the billing rules (billing/papersettings.h). Empty
// texts print nothing.
engine::TableDef paperSettings() {
    return {"billing_papers", {
        text("bank", 80, "繳款銀行"),
        text("account_name", 80, "戶名"),
        text("account_number", 40, "帳號"),
        text("office_hours", 80, "辦公時間"),
        text("telephone", 40, "聯絡電話"),
        text("notice_days", 8, "催繳期限天數"),   // the deadline: so many days after the notice
        text("receipt_printing", 12, "收據列印"),  // 預覽 or 直接列印
    }};
}

// One row per receipt given a number: the bill and the payments it covers (a payment's own
// receipt: from and to are that payment; a whole bill's: its first to its last payment then).
// The same receipt printed again keeps its number; a number is never given twice.
engine::TableDef receiptNumbers() {
    return {"billing_receipt_numbers", {
        integer("number", "收據號碼", FieldDef::Index::Unique),
        integer("serial", "單據流水號", FieldDef::Index::Plain),
        integer("first_payment", "起收款次"),
        integer("last_payment", "迄收款次"),
        text("given_at", 19, "編號時間"),
        text("desk", 60, "編號電腦"),
    }};
}

void writeDefaultPaperSettings(engine::Database& db) {
    const engine::TableDef& def = *db.schema().find(QStringLiteral("billing_papers"));
    const QHash<QString, QString> values{{"notice_days", "14"}, {"receipt_printing", "預覽"}};
    engine::Statement& insert = db.statement(db.dialect().insertRow(def));
    for (int i = 0; i < def.fieldCount(); ++i)
        insert.bind(i, engine::storageValue(def.field(i), values.value(def.field(i).name)));
    db.exec(insert, &def);
    insert.finish();
}

}  // namespace

engine::SchemaStep papersStep() {
    return {{paperSettings(), receiptNumbers()}, {}, writeDefaultPaperSettings};
}

}  // namespace data
