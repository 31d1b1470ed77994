#pragma once
// What the login of a database may change, as the storage itself says. On a server these are
// the privileges the login's roles hold on each table (the server refuses the rest anyway);
// an embedded file belongs to one desk, and its permissions are its only lock: everything is
// allowed there.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace engine {

enum class Privilege { Insert, Update, Delete };

class Rights {
public:
    // Everything allowed: an embedded file, or a server without the program's roles.
    Rights() = default;
    // Limited to what is allowed() below, for a login holding `roles`.
    static Rights limited(QStringList roles);

    bool unrestricted() const { return unrestricted_; }
    // The program's server roles (dalou_...) the login holds, itself or through another role.
    const QStringList& roles() const { return roles_; }
    // Whether the login holds the role; always true where everything is allowed.
    bool holds(QStringView role) const;
    // Whether the login may change the table that way (whole rows, not only some fields).
    bool may(QStringView table, Privilege p) const;
    // The program's roles that may, for a message naming what is needed: "dalou_register".
    QStringList whoMay(QStringView table, Privilege p) const;
    // "需要資料庫角色 dalou_register", naming the roles that may (the all-rights role only when
    // no other may).
    QString needed(QStringView table, Privilege p) const;

    // Filled by the dialect that reads them from the server.
    void allow(const QString& table, Privilege p);
    void allowRole(const QString& role, const QString& table, Privilege p);

private:
    static QString key(QStringView table, Privilege p);
    bool unrestricted_ = true;
    QStringList roles_;
    QSet<QString> mine_;
    QHash<QString, QStringList> who_;
};

// The role that holds every right of the program; named last among those that may.
inline const QString kAllRightsRole = QStringLiteral("dalou_admin");

}  // namespace engine
