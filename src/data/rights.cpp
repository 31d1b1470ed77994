#include "data/rights.h"

namespace data::rights {

const std::vector<Role>& deskRoles() {
    static const std::vector<Role> roles{
        {kRegister, QStringLiteral("總幹事")}, {kCounter, QStringLiteral("出納")},
        {kFinance, QStringLiteral("財務")},    {kAudit, QStringLiteral("監察")},
        {kAdmin, QStringLiteral("系統管理")},
    };
    return roles;
}

QString titled(const QString& role) {
    for (const Role& r : deskRoles())
        if (r.name == role)
            return QStringLiteral("%1（%2）").arg(r.name, r.job);
    return role;
}

const std::vector<Grant>& grants() {
    const unsigned all = Insert | Update | Delete;
    static const std::vector<Grant> lines{
        // The clerk: units, owners, residents, fees, parking, the two number pools, the
        // community's name and its buildings.
        {kRegister, QStringLiteral("house1"), all, {}},
        {kRegister, QStringLiteral("house2"), all, {}},
        {kRegister, QStringLiteral("house3"), all, {}},
        {kRegister, QStringLiteral("house4"), all, {}},
        {kRegister, QStringLiteral("house5"), all, {}},
        {kRegister, QStringLiteral("house6"), all, {}},
        {kRegister, QStringLiteral("house7"), all, {}},
        {kRegister, QStringLiteral("house8"), all, {}},
        {kRegister, QStringLiteral("house9"), all, {}},
        // The counter: a payment's record and its lines, and on the bill and its items what a
        // payment and its taking back change. Whose payment may be taken back is checked by
        // the server (dalou-admin roles setup adds the trigger).
        {kCounter, QStringLiteral("billing_payments"), Insert | Update, {"undone_at", "undone_desk"}},
        {kCounter, QStringLiteral("billing_payment_items"), Insert, {}},
        {kCounter, QStringLiteral("house10"), Update, {"J010", "J011", "J012", "J013"}},
        {kCounter, QStringLiteral("house11"), Update, {"K005", "K012", "K013", "K014"}},
        // The lines of payment files taken, and the units' virtual account numbers, given
        // when bills with their payment slips are first printed.
        {kCounter, QStringLiteral("billing_reconciled_lines"), Insert, {}},
        {kCounter, QStringLiteral("billing_unit_numbers"), Insert, {}},
        {kCounter, QStringLiteral("billing_receipt_numbers"), Insert, {}},  // a receipt printed
        // One payment over a unit's bills, and what it leaves over as the unit's credit.
        {kCounter, QStringLiteral("billing_unit_payments"), Insert | Update, {"undone_at", "undone_desk"}},
        {kCounter, QStringLiteral("billing_unit_payment_bills"), Insert, {}},
        {kCounter, QStringLiteral("billing_credit"), Insert | Update, {"undone_at", "undone_desk"}},
        // Finance: the settings, a month's bills and what they were billed from, voids,
        // taking payments back, credit, the books.
        {kFinance, QStringLiteral("billing_settings"), all, {}},
        {kFinance, QStringLiteral("house10"), Insert | Update, {}},
        {kFinance, QStringLiteral("house11"), Insert | Update, {}},
        // A month's bills settle new items from a unit's credit as payments of their own.
        {kFinance, QStringLiteral("billing_payments"), Insert | Update, {"undone_at", "undone_desk"}},
        {kFinance, QStringLiteral("billing_payment_items"), Insert, {}},
        // What each item was billed from (a void removes it, so the item bills again), and
        // the voided bills.
        {kFinance, QStringLiteral("billing_billed"), all, {}},
        {kFinance, QStringLiteral("billing_voids"), Insert | Update, {}},
        {kFinance, QStringLiteral("billing_credit"), all, {}},
        // A refund or a move of credit is recorded as an operation on the unit.
        {kFinance, QStringLiteral("billing_unit_payments"), Insert | Update, {"undone_at", "undone_desk"}},
        {kFinance, QStringLiteral("billing_demands"), all, {}},
        {kFinance, QStringLiteral("books_*"), all, {}},
        {kFinance, QStringLiteral("billing_channels"), all, {}},
        {kFinance, QStringLiteral("billing_unit_numbers"), Insert, {}},
        {kFinance, QStringLiteral("billing_reconciled_lines"), Insert, {}},
        {kFinance, QStringLiteral("billing_papers"), all, {}},
        {kFinance, QStringLiteral("billing_receipt_numbers"), Insert, {}},
        // The row counts storage keeps: moved by the tables' own triggers in every writer's
        // transaction.
        {kRegister, QStringLiteral("dalou_counts"), Insert | Update, {}},
        {kCounter, QStringLiteral("dalou_counts"), Insert | Update, {}},
        {kFinance, QStringLiteral("dalou_counts"), Insert | Update, {}},
        // Every desk that writes logs what it writes; only the pruning role deletes entries.
        {kRegister, QStringLiteral("change_log"), Insert, {}},
        {kCounter, QStringLiteral("change_log"), Insert, {}},
        {kFinance, QStringLiteral("change_log"), Insert, {}},
        {kAdmin, QStringLiteral("change_log"), Insert, {}},
        {kPruner, QStringLiteral("change_log"), Delete, {}},
        // dalou_admin writes every other table of the program (server_roles.cpp), all but the
        // schema version, which only the owner writes.
    };
    return lines;
}

bool names(const Grant& grant, const QString& table) {
    if (grant.table.endsWith(u'*'))
        return table.startsWith(grant.table.chopped(1));
    return table == grant.table;
}

QStringList rolesFor(Work work) {
    switch (work) {
    case Work::Register: return {kRegister, kAdmin};
    case Work::TakePayment: return {kCounter, kFinance, kAdmin};
    case Work::UndoPayment: return {kCounter, kFinance, kAdmin};
    case Work::BillingSettings:
    case Work::IssueBills:
    case Work::VoidBills:
    case Work::Receipts:
    case Work::Credit:
    case Work::Books: return {kFinance, kAdmin};
    case Work::PruneLog: return {kPruner, kAdmin};
    case Work::ManageRoles: return {kAdmin};
    }
    return {kAdmin};
}

bool may(const engine::Rights& rights, Work work) {
    if (rights.unrestricted())
        return true;
    for (const QString& role : rolesFor(work))
        if (rights.holds(role))
            return true;
    return false;
}

QString needed(Work work) {
    QStringList who;
    for (const QString& role : rolesFor(work))
        if (role != kAdmin)
            who << titled(role);
    if (who.isEmpty())
        who << titled(kAdmin);
    return QStringLiteral("需要資料庫角色 %1").arg(who.join(QStringLiteral(" 或 ")));
}

}  // namespace data::rights
