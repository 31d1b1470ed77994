#include "channel_commands.h"

#include "billing_commands.h"
#include "maintenance.h"

#include "billing/accounts.h"
#include "data/tables.h"
#include "engine/aliases.h"
#include "engine/csv.h"
#include "engine/database.h"

namespace admin {
namespace {

std::unique_ptr<engine::Database> openAlias(const QString& alias) {
    return engine::Database::open(engine::AliasTable::load().resolve(alias), data::schema());
}

}  // namespace

int checkAccountCommand(const QStringList& args) {
    if (args.isEmpty())
        return commandLineError(QStringLiteral("billing check-account: give the number"), kBillingHelp);
    if (args.size() > 2)
        return commandLineError(QStringLiteral("billing check-account: too many arguments"), kBillingHelp);
    auto db = openAlias(args.size() == 2 ? args[1] : engine::kMainAlias);
    const billing::AccountCheck check = billing::checkAccount(billing::readChannels(*db), args[0]);
    report(check.message);
    return check.passes ? 0 : 1;
}

int accountsCommand(const QStringList& args) {
    QString csv, alias = engine::kMainAlias;
    bool aliasGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--csv")) {
            if (i + 1 >= args.size())
                return commandLineError(QStringLiteral("billing accounts: --csv needs a file"), kBillingHelp);
            csv = args[++i];
        } else if (args[i].startsWith(u'-')) {
            return commandLineError(QStringLiteral("billing accounts: unknown option '%1'").arg(args[i]), kBillingHelp);
        } else if (aliasGiven) {
            return commandLineError(QStringLiteral("billing accounts: too many arguments"), kBillingHelp);
        } else {
            alias = args[i];
            aliasGiven = true;
        }
    }
    auto db = openAlias(alias);
    const std::vector<billing::UnitAccount> list = billing::unitAccounts(*db);
    QList<QStringList> table{{QStringLiteral("索引"), QStringLiteral("戶號"), QStringLiteral("戶編號"), QStringLiteral("虛擬帳號")}};
    for (const billing::UnitAccount& a : list)
        table.append({a.unitKey, a.unitNumber, QString::number(a.number), a.account});
    if (!csv.isEmpty()) {
        engine::writeCsvFile(csv, [&table](engine::CsvWriter& out) {
            for (const QStringList& line : table)
                out.writeRow(line);
        });
        report(QStringLiteral("Wrote %1 units to %2").arg(list.size()).arg(csv));
        return 0;
    }
    for (const QStringList& line : table)
        report(line.join(u'\t'));
    return 0;
}

}  // namespace admin
