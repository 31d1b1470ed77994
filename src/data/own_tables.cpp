#include "data/own_tables.h"
#include "data/own_fields.h"

#include "data/books_tables.h"
#include "data/bill_tables.h"
#include "data/change_log_table.h"
#include "data/counts_step.h"
#include "data/channel_tables.h"
#include "data/paper_tables.h"
#include "data/credit_tables.h"

#include "engine/database.h"
#include "engine/fieldvalue.h"
#include "engine/orderkeys.h"

namespace data {
namespace {

using engine::FieldDef;
using engine::FieldKind;
using own::integer;
using own::text;

// Every setting is kept as text and checked by the billing rules, which name the setting in
// their refusals. Fields are wider than the values allowed, so that an over-long value reaches
// the rules and is refused rather than silently cut.
engine::TableDef billingSettings() {
    return {"billing_settings", {
        text("rate_per_ping", 40, "每坪月費"),   // a number, at most 2 decimal places
        text("per_unit", 40, "每戶月費"),        // whole dollars
        text("due_day", 8, "繳費期限日"),        // 1 to 28, or 月底
        text("bill_rent", 8, "收承租車位租金"),  // 是 or 否
        // For each kind of item: its income-account code (K006) and name (K007, 40 bytes).
        text("fee_code", 40, "管理費科目代號"),
        text("fee_name", 80, "管理費科目名稱"),
        text("internet_code", 40, "網路費科目代號"),
        text("internet_name", 80, "網路費科目名稱"),
        text("cable_code", 40, "有線電視費科目代號"),
        text("cable_name", 80, "有線電視費科目名稱"),
        text("other_code", 40, "其它費用科目代號"),
        text("other_name", 80, "其它費用科目名稱"),
        text("space_fee_code", 40, "車位管理費科目代號"),
        text("space_fee_name", 80, "車位管理費科目名稱"),
        text("space_rent_code", 40, "車位租金科目代號"),
        text("space_rent_name", 80, "車位租金科目名稱"),
        // Following up arrears (added by the credit step to a database made before it).
        text("interest_rate", 40, "欠費年利率"),   // percent a year, at most 2 decimal places
        text("demand_days", 40, "催告期限天數"),   // days from a demand's date to its deadline
    }};
}

// One row per payment taken on a bill: what was received, how, by whom and at which desk, and
// what the bill's method, collector and cheque fields (J010 to J013) held before it, so that
// taking the payment back restores them. A payment taken back stays, marked with when and where.
engine::TableDef billingPayments() {
    return {"billing_payments", {
        integer("serial", "單據流水號", FieldDef::Index::Plain),  // J001 of the bill
        integer("sequence", "收款次"),          // 1, 2, ... per bill
        text("paid_at", 19, "收款時間"),         // yyyy-mm-dd hh:mm:ss, when it was stored
        text("paid_on", 14, "收款日期"),         // ROC date text, the settling date (K005)
        integer("amount", "收款金額"),
        text("method", 10, "繳款方式"),          // as written into J010 to J013
        text("collector", 20, "收款人"),
        text("cheque", 12, "支票號碼"),
        text("account", 30, "支票帳號"),
        text("desk", 60, "收款電腦"),
        text("method_before", 10, "原繳款方式"),
        text("collector_before", 20, "原收款人"),
        text("cheque_before", 12, "原支票號碼"),
        text("account_before", 30, "原支票帳號"),
        text("undone_at", 19, "取消時間"),       // empty while the payment stands
        text("undone_desk", 60, "取消電腦"),
    }};
}

// One row per item a payment settled: how much, and the item's received and outstanding
// amounts, settled mark and settling date before it (after it they are the amounts moved by
// `amount`, and the mark and date as written).
engine::TableDef billingPaymentItems() {
    return {"billing_payment_items", {
        integer("payment", "收款", FieldDef::Index::Plain),  // the row id of its billing_payments row
        integer("item", "項目"),                 // the row id of the item in house11
        integer("item_number", "項次"),          // K002
        integer("amount", "沖銷金額"),
        integer("paid_before", "原已收金額"),    // K012
        integer("outstanding_before", "原未收金額"),  // K013
        text("mark_before", 4, "原沖"),          // K014
        text("settled_on_before", 14, "原銷帳日期"),  // K005
        text("mark_after", 4, "沖"),
        text("settled_on_after", 14, "銷帳日期"),
    }};
}

void writeDefaultSettings(engine::Database& db) {
    const engine::TableDef& def = *db.schema().find(QStringLiteral("billing_settings"));
    engine::Statement& insert = db.statement(db.dialect().insertRow(def));
    QHash<QString, QString> values;
    for (const auto& [field, value] : defaultBillingSettings())
        values.insert(field, value);
    for (int i = 0; i < def.fieldCount(); ++i)
        insert.bind(i, engine::storageValue(def.field(i), values.value(def.field(i).name)));
    db.exec(insert, &def);
    insert.finish();
}

}  // namespace

QList<QPair<QString, QString>> defaultBillingSettings() {
    return {
        {"rate_per_ping", "0"}, {"per_unit", "0"}, {"due_day", "月底"}, {"bill_rent", "是"},
        // The codes the demo community's receipts use, and one more for the rent.
        {"fee_code", "4101"}, {"fee_name", "管理費"},
        {"internet_code", "4103"}, {"internet_name", "網路費"},
        {"cable_code", "4104"}, {"cable_name", "有線電視費"},
        {"other_code", "4109"}, {"other_name", "其它費用"},
        {"space_fee_code", "4102"}, {"space_fee_name", "車位管理費"},
        {"space_rent_code", "4105"}, {"space_rent_name", "車位租金"},
        {"interest_rate", "0"}, {"demand_days", "14"},
    };
}

void addOwnTables(engine::Schema& schema) {
    schema.addStep({{billingSettings()},
                    {{QStringLiteral("house11_month_unit"), QStringLiteral("house11"),
                      {"K003", "K004", "K015", "K006", "K013", "K014"}}},
                    writeDefaultSettings});
    // The payments, and the receipts and items looked up by serial number (a payment, a
    // receipt) and the receipts by unit (the counter's list of a unit's open bills).
    schema.addStep({{billingPayments(), billingPaymentItems()},
                    {{QStringLiteral("house10_serial"), QStringLiteral("house10"), {"J001"}},
                     {QStringLiteral("house10_unit"), QStringLiteral("house10"), {"J015"}},
                     {QStringLiteral("house11_serial"), QStringLiteral("house11"), {"K001", "K002"}}},
                    {}});
    // Step 3: the change log, append-only where storage has roles.
    const auto appendOnly = [](engine::Database& db) {
        for (const QString& sql : db.dialect().appendOnly(*db.schema().changeLog()))
            db.exec(sql);
    };
    schema.addStep({{changeLogTable()}, {}, appendOnly});
    // Step 4: the payment channels (data/channel_tables.h).
    schema.addStep(channelsStep());
    // Step 5: the committee's books (data/books_tables.h).
    schema.addStep({booksTables(), {}, writeBooksDefaults});
    // Step 6: what the papers say about paying, and the receipts' own numbers.
    schema.addStep(papersStep());
    // Step 7: a unit's credit and payments taken on a unit (data/credit_tables.h).
    schema.addStep(creditStep());
    // Step 8: the written demands of units in arrears (data/credit_tables.h).
    schema.addStep(demandsStep());
    // Step 9: the change log's row ids without AUTOINCREMENT (data/change_log_table.h).
    schema.addStep(changeLogRowIdStep());
    // Step 10: what each billed item was billed from, and the voided bills (data/bill_tables.h).
    schema.addStep(billedStep());
    // Step 11: counts kept by storage, and the indexes of the windows' filters (data/counts_step.h).
    schema.addStep(countsStep());
    schema.keepCountsFromStep(schema.version());
    // Step 12: the items still owing something (未收金額 above 0), holding what the arrears list
    // reads, so that list reads only them.
    schema.addStep({{}, {{QStringLiteral("house11_open"), QStringLiteral("house11"),
                          {"K001", "K002", "K003", "K004", "K007", "K013", "K014", "K015"}, QStringLiteral("K013")}}, {}});
    // Step 13: each entry names the login on a server (written by the server), and the log's
    // triggers are made again as they are now (running as their owner, with a fixed search
    // path). A log made by step 3 of this version has the field already.
    schema.addStep({{}, {}, [appendOnly](engine::Database& db) {
                        const QString log = db.schema().changeLog()->name();
                        if (!db.storedColumns(log).contains(engine::changelog::kLogin))
                            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 text").arg(log, engine::changelog::kLogin));
                        appendOnly(db);
                    }});
    // Step 14: a file keeps the code page 950 order of the sorted text fields, so that a sorted
    // list of every unit reads in order (engine/orderkeys.h; a server has order indexes).
    schema.addStep({{}, {}, [](engine::Database& db) { engine::orderkeys::start(db); }});
    schema.keepOrderFromStep(schema.version());
}

}  // namespace data
