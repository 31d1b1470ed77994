/*
 * Maps the database's table names to the titles the operator sees, and lists the tables offered
 * when the log is opened for one unit. Both are constant data, built on the first call and shared
 * by later ones. The two are independent: a table may have a title without being in the unit list,
 * as house6 and books_entries do.
 */
#include "history/tabletitles.h"

#include <QHash>

namespace history {

// The keys are all lower case and the name is lowered before the lookup, so "HOUSE1" also gives
// 房屋資料. A new key must be lower case too, or it is not found. A name without an entry comes back
// as it was passed, not lowered.
QString tableTitle(const QString& table) {
    static const QHash<QString, QString> titles{
        {QStringLiteral("house1"), QStringLiteral("房屋資料")},
        {QStringLiteral("house2"), QStringLiteral("所有權人")},
        {QStringLiteral("house3"), QStringLiteral("住戶資料")},
        {QStringLiteral("house4"), QStringLiteral("管理費設定")},
        {QStringLiteral("house5"), QStringLiteral("停車位")},
        {QStringLiteral("house6"), QStringLiteral("社區名稱")},
        {QStringLiteral("house7"), QStringLiteral("棟別設定")},
        {QStringLiteral("house8"), QStringLiteral("車位編號規劃")},
        {QStringLiteral("house9"), QStringLiteral("戶號編號規劃")},
        {QStringLiteral("house10"), QStringLiteral("繳款單據")},
        {QStringLiteral("house11"), QStringLiteral("繳款項目")},
        {QStringLiteral("billing_settings"), QStringLiteral("收費設定")},
        {QStringLiteral("billing_payments"), QStringLiteral("收款")},
        {QStringLiteral("billing_payment_items"), QStringLiteral("收款沖銷項目")},
        {QStringLiteral("billing_voids"), QStringLiteral("作廢")},
        {QStringLiteral("billing_billed"), QStringLiteral("開立紀錄")},
        {QStringLiteral("billing_credit"), QStringLiteral("預收款")},
        {QStringLiteral("billing_unit_payments"), QStringLiteral("整戶收款")},
        {QStringLiteral("billing_unit_payment_bills"), QStringLiteral("整戶收款單據")},
        {QStringLiteral("billing_demands"), QStringLiteral("催告")},
        {QStringLiteral("billing_channels"), QStringLiteral("代收設定")},
        {QStringLiteral("billing_unit_numbers"), QStringLiteral("虛擬帳號編號")},
        {QStringLiteral("billing_reconciled_lines"), QStringLiteral("匯入入帳資料")},
        {QStringLiteral("billing_papers"), QStringLiteral("繳費通知與收據設定")},
        {QStringLiteral("billing_receipt_numbers"), QStringLiteral("收據號碼")},
        {QStringLiteral("change_log"), QStringLiteral("異動紀錄")},
        {QStringLiteral("books_entries"), QStringLiteral("帳務傳票")},
        {QStringLiteral("books_places"), QStringLiteral("帳戶")},
        {QStringLiteral("books_funds"), QStringLiteral("基金")},
        {QStringLiteral("books_fund_codes"), QStringLiteral("收入科目基金")},
        {QStringLiteral("books_categories"), QStringLiteral("收支類別")},
        {QStringLiteral("books_method_places"), QStringLiteral("繳款方式帳戶")},
        {QStringLiteral("books_counters"), QStringLiteral("帳務序號")},
    };
    return titles.value(table.toLower(), table);
}

// Decides only which tables the window's drop-down offers for a unit; the entries themselves are
// selected by unit key. The caller looks names up with a case-sensitive contains, so they must be
// spelled here as the schema spells them. The list is static, so the returned reference stays
// valid after the call.
const QStringList& unitTables() {
    static const QStringList tables{QStringLiteral("house1"),  QStringLiteral("house2"),
                                    QStringLiteral("house3"),  QStringLiteral("house4"),
                                    QStringLiteral("house5"),  QStringLiteral("house10"),
                                    QStringLiteral("house11"), QStringLiteral("billing_payments"),
                                    QStringLiteral("billing_voids"), QStringLiteral("billing_credit"),
                                    QStringLiteral("billing_unit_payments"), QStringLiteral("billing_demands"),
                                    QStringLiteral("billing_receipt_numbers")};
    return tables;
}

}  // namespace history
