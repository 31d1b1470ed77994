/*
 * Judges one virtual account number by the channels stored in the database, or lists the units'
 * accounts as tab-separated lines or CSV. Both check their arguments before opening the database.
 */
#include "channel_commands.h"

#include "billing_commands.h"
#include "command_line.h"
#include "open_database.h"
#include "outfile.h"
#include "output.h"

#include "billing/accounts.h"
#include "engine/csv.h"
#include "engine/database.h"

namespace admin {
int checkAccountCommand(const Args& args) {
    if (args.operands().size() < 2)
        args.refuse(QStringLiteral("check-account: give the number"));
    if (args.operands().size() > 3)
        args.refuse(QStringLiteral("check-account: too many arguments"));
    auto db = openAlias(args.alias(2));
    const billing::AccountCheck check = billing::checkAccount(billing::readChannels(*db), args.operand(1));
    say(check.message);
    return check.passes ? 0 : 1;
}

int accountsCommand(const Args& args) {
    if (args.operands().size() > 2)
        args.refuse(QStringLiteral("accounts: too many arguments"));
    const QString csv = args.value("--csv");
    // Comes before openAlias, so an output that checkOutput refuses costs no database work.
    checkOutput(args, csv);
    const QString alias = args.alias(1);
    auto db = openAlias(alias);
    const std::vector<billing::UnitAccount> list = billing::unitAccounts(*db);
    QList<QStringList> table{{QStringLiteral("索引"), QStringLiteral("戶號"), QStringLiteral("戶編號"), QStringLiteral("虛擬帳號")}};
    for (const billing::UnitAccount& a : list)
        table.append({a.unitKey, a.unitNumber, QString::number(a.number), a.account});
    // Empty stands for --csv not given, since parse refuses an empty value.
    if (!csv.isEmpty()) {
        writeCsv(args, csv, table);
        // With "-" as the file the summary is left out, so it cannot mix with the rows.
        if (csv != QLatin1String("-"))
            say(QStringLiteral("Wrote %1 to %2").arg(counted(qint64(list.size()), "unit", "units"), csv));
        return 0;
    }
    for (const QStringList& line : table)
        say(line.join(u'\t'));
    return 0;
}

}  // namespace admin
