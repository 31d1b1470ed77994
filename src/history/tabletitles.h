#pragma once
// The tables as the windows name them, for the change log's grid and its 資料表 filter:
// house1 房屋資料, house2 所有權人 ... house10 繳款單據, billing_payments 收款, billing_settings
// 收費設定. A table without a title here shows its own name.

#include <QString>
#include <QStringList>

namespace history {

QString tableTitle(const QString& table);

// The tables whose entries belong to a unit: its unit, owner, residents, fee settings and
// parking rows, its bills and their items, the payments taken on them, voids, credit, demands
// and receipt numbers.
const QStringList& unitTables();

}  // namespace history
