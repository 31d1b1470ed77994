#include "data/credit_tables.h"
#include "data/own_fields.h"

#include "engine/database.h"
#include "engine/dialect.h"
#include "engine/error.h"

namespace data {
namespace {

using engine::FieldDef;
using engine::FieldKind;
using own::integer;
using own::text;

}  // namespace

engine::TableDef creditTable() {
    FieldDef unit = text("unit", 20, "索引", FieldDef::LogKey::Unit);
    unit.index = FieldDef::Index::Plain;
    return {"billing_credit", {
        unit,                                        // the unit's key (A001)
        text("owner", 20, "所有權人"),               // whose credit it is (B002 when it came in)
        text("kind", 8, "類別"),                     // 預收, 移入 (lots); 扣抵, 退款, 移轉 (draws)
        integer("amount", "金額"),
        integer("lot", "預收款"),                    // a draw: the row id of its lot; a lot: 0
        text("moved_on", 14, "日期"),                // ROC date text
        text("moved_at", 19, "時間"),                // yyyy-mm-dd hh:mm:ss, when stored
        text("desk", 60, "電腦"),
        integer("payment", "收款", FieldDef::Index::Plain),  // a billing_payments row it goes with, or 0
        integer("operation", "整戶收款"),           // a billing_unit_payments row it goes with, or 0
        integer("serial", "單據流水號"),             // the bill a 扣抵 settled, or 0
        text("reason", 60, "原因"),
        text("undone_at", 19, "取消時間"),
        text("undone_desk", 60, "取消電腦"),
    }};
}

engine::TableDef unitPaymentsTable() {
    FieldDef unit = text("unit", 20, "索引", FieldDef::LogKey::Unit);
    unit.index = FieldDef::Index::Plain;
    return {"billing_unit_payments", {
        unit,
        text("owner", 20, "所有權人"),
        text("kind", 8, "類別"),                     // 收款, 退款, 移轉
        integer("amount", "金額"),
        integer("credited", "轉預收款"),             // of the amount, what became credit
        text("paid_on", 14, "日期"),
        text("paid_at", 19, "時間"),
        text("method", 10, "繳款方式"),
        text("collector", 20, "收款人"),
        text("cheque", 12, "支票號碼"),
        text("account", 30, "支票帳號"),
        text("desk", 60, "電腦"),
        text("reason", 60, "原因"),
        text("undone_at", 19, "取消時間"),
        text("undone_desk", 60, "取消電腦"),
    }};
}

engine::TableDef unitPaymentBillsTable() {
    return {"billing_unit_payment_bills", {
        text("unit", 20, "索引", FieldDef::LogKey::Unit),
        integer("operation", "整戶收款", FieldDef::Index::Plain),  // its billing_unit_payments row
        integer("payment", "收款", FieldDef::Index::Plain),        // the billing_payments row
        integer("serial", "單據流水號"),
    }};
}

engine::SchemaStep creditStep() {
    return {{creditTable(), unitPaymentsTable(), unitPaymentBillsTable()}, {}, [](engine::Database& db) {
                // billing_settings made by an earlier step lacks the follow-up settings: they
                // are added with their first values (a new database has them from the start).
                bool complete = true;
                try {
                    db.table(u"billing_settings");  // checks that storage holds every field
                } catch (const engine::Error&) {
                    complete = false;
                }
                if (complete)
                    return;
                for (const auto& [field, value] : {std::pair{"interest_rate", "0"}, std::pair{"demand_days", "14"}}) {
                    const QString name = QString::fromLatin1(field);  // a plain lower-case name: no quoting needed
                    db.exec(QStringLiteral("ALTER TABLE billing_settings ADD COLUMN %1 text").arg(name));
                    db.exec(QStringLiteral("UPDATE billing_settings SET %1 = '%2'").arg(name, QString::fromLatin1(value)));
                }
            }};
}

engine::TableDef demandsTable() {
    FieldDef unit = text("unit", 20, "索引", FieldDef::LogKey::Unit);
    unit.index = FieldDef::Index::Plain;
    return {"billing_demands", {
        unit,
        text("demanded_on", 14, "催告日期"),   // ROC date text
        text("deadline", 14, "繳納期限"),      // ROC date text
        integer("periods", "欠繳期數"),
        integer("amount", "欠繳金額"),
        text("owner", 20, "所有權人"),
        text("printed_at", 19, "列印時間"),
        text("desk", 60, "電腦"),
    }};
}

engine::SchemaStep demandsStep() { return {{demandsTable()}, {}, {}}; }

}  // namespace data
