/*
 * Defines the tables of the committee's books and fills in the rows they start with. booksTables
 * only builds the definitions and touches no database. writeBooksDefaults then needs those
 * definitions in the database's schema and the tables created, because each of its rows goes
 * through insert, which looks the table up by name. Fields are matched by name there, so a renamed
 * field has to be renamed in the default rows as well.
 */
#include "data/books_tables.h"
#include "data/own_fields.h"

#include "engine/database.h"
#include "engine/fieldvalue.h"

#include <QHash>

namespace data {
namespace {

using engine::FieldDef;
using engine::FieldKind;
using own::integer;
using own::text;

// Binds one value per field in the definition's order, the order insertRow(def) is built from. A
// field missing from values is bound from an empty string, and a key that names no field is
// ignored without notice. The table must be in the schema, since the result of find is
// dereferenced unchecked.
void insert(engine::Database& db, const QString& table, const QHash<QString, QString>& values) {
    const engine::TableDef& def = *db.schema().find(table);
    engine::Statement& st = db.statement(db.dialect().insertRow(def));
    for (int i = 0; i < def.fieldCount(); ++i)
        st.bind(i, engine::storageValue(def.field(i), values.value(def.field(i).name)));
    db.exec(st, &def);
    st.finish();
}

}  // namespace

std::vector<engine::TableDef> booksTables() {
    using K = FieldDef::LogKey;
    return {
        {"books_funds", {text("name", 10, "基金", K::Row), text("note", 80, "說明")}},
        {"books_places", {
            text("name", 40, "帳戶", K::Row),
            text("kind", 4, "種類"),            // 現金 or 銀行
            text("fund", 10, "基金"),
            integer("opening", "期初餘額"),
            text("opening_on", 9, "期初日期"),  // 115/01/01, empty without an opening balance
        }},
        {"books_fund_codes", {integer("code", "收入科目", FieldDef::Index::Unique, K::Row), text("fund", 10, "基金")}},
        {"books_categories", {
            text("name", 20, "類別", K::Row),
            text("kind", 4, "收支"),            // 支出 or 收入
            integer("code", "科目代號"),
        }},
        {"books_method_places", {text("method", 10, "繳款方式", K::Row), text("place", 40, "帳戶")}},
        {"books_entries", {
            integer("voucher", "傳票號碼", FieldDef::Index::Unique, K::Row),
            text("kind", 4, "收支"),            // 支出, 收入 or 轉帳
            text("day", 9, "日期"),
            text("category", 20, "類別"),
            integer("code", "科目代號"),
            text("payee", 40, "對象"),
            text("note", 80, "摘要"),
            integer("amount", "金額"),
            text("place", 40, "帳戶"),          // the money left it (支出), came into it (收入), left it (轉帳)
            text("to_place", 40, "轉入帳戶"),   // 轉帳 only
            text("fund", 10, "基金"),
            text("file", 80, "憑證檔"),         // the kept copy's name in the voucher folder
            text("file_sha256", 64, "憑證檔 SHA-256"),
            text("entered_at", 19, "登錄時間"),
            text("entered_by", 60, "登錄電腦"),
            text("voided_at", 19, "作廢時間"),  // empty while the entry stands
            text("voided_by", 60, "作廢電腦"),
            text("void_reason", 80, "作廢原因"),
        }},
        {"books_counters", {text("name", 20, "序號", K::Row), integer("value", "目前號碼")}},
    };
}

// Inserts without looking for existing rows, so it is meant for tables that are still empty.
// Places, method places and entries get no default rows.
void writeBooksDefaults(engine::Database& db) {
    insert(db, "books_funds", {{"name", "管理費"}, {"note", "日常管理維護"}});
    insert(db, "books_funds", {{"name", "公共基金"}, {"note", "公共基金專戶"}});
    // Both ends are included, so this writes five rows, 4101 to 4105, all pointing at the fund
    // named 管理費 above.
    for (int code = 4101; code <= 4105; ++code)
        insert(db, "books_fund_codes", {{"code", QString::number(code)}, {"fund", "管理費"}});
    const QList<QPair<const char*, int>> expenses{{"清潔", 5101}, {"保全", 5102}, {"電梯保養", 5103},
                                                  {"水電費", 5104}, {"修繕", 5105}, {"雜支", 5109}};
    for (const auto& [name, code] : expenses)
        insert(db, "books_categories", {{"name", QString::fromUtf8(name)}, {"kind", "支出"}, {"code", QString::number(code)}});
    const QList<QPair<const char*, int>> income{{"利息", 4201}, {"場地租借", 4202}, {"外租停車費", 4203}, {"其他收入", 4209}};
    for (const auto& [name, code] : income)
        insert(db, "books_categories", {{"name", QString::fromUtf8(name)}, {"kind", "收入"}, {"code", QString::number(code)}});
    // The value is the current number, so the sequence starts from 0 with no voucher given yet.
    insert(db, "books_counters", {{"name", "voucher"}, {"value", "0"}});
}

}  // namespace data
