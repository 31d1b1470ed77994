/*
 * Answers questions about a login's privileges from a set and a hash filled through allow() and
 * allowRole(), both looked up by the same text key. holds() and may() skip the lookup while the
 * object is unrestricted.
 */
#include "engine/rights.h"

namespace engine {

Rights Rights::limited(QStringList roles) {
    Rights r;
    r.unrestricted_ = false;
    r.roles_ = std::move(roles);
    return r;
}

bool Rights::holds(QStringView role) const { return unrestricted_ || roles_.contains(role); }

// Joins the lower-cased table name and the enum's number, so "Orders" with Update gives "orders/1"
// and table names match in any letter case.
QString Rights::key(QStringView table, Privilege p) {
    return table.toString().toLower() + u'/' + QString::number(int(p));
}

bool Rights::may(QStringView table, Privilege p) const { return unrestricted_ || mine_.contains(key(table, p)); }

QStringList Rights::whoMay(QStringView table, Privilege p) const { return who_.value(key(table, p)); }

QString Rights::needed(QStringView table, Privilege p) const {
    QStringList who = whoMay(table, p);
    if (who.size() > 1)
        who.removeAll(kAllRightsRole);
    if (who.isEmpty())
        return QStringLiteral("這個登入沒有這項權限");
    return QStringLiteral("需要資料庫角色 %1").arg(who.join(QStringLiteral(" 或 ")));
}

void Rights::allow(const QString& table, Privilege p) { mine_.insert(key(table, p)); }

void Rights::allowRole(const QString& role, const QString& table, Privilege p) {
    QStringList& who = who_[key(table, p)];
    if (!who.contains(role))
        who << role;
    // The all-rights role last: the others name the job that needs it.
    std::stable_sort(who.begin(), who.end(), [](const QString& a, const QString& b) {
        // False sorts before true, so only the all-rights role moves; the stable sort keeps the
        // others in the order they were added.
        return (a == kAllRightsRole) < (b == kAllRightsRole);
    });
}

}  // namespace engine
