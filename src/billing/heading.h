#pragma once
// The heading of a unit's bills and notices: community, building, unit number, address and
// owner. While the unit is there they come from the unit (house1), its owner (house2) and the
// community name (house6); for a unit no longer there (or an item of no unit) from what the
// bill itself carries (J006, J007, J008 or J003, J009, J004), so a deleted unit's debts keep
// their names.

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

namespace engine { class Database; }

namespace billing {

struct Heading {
    QString community;   // 社區名稱
    QString building;    // 棟別
    QString unitNumber;  // 戶號
    QString address;     // 座落地址
    QString owner;       // 所有權人
};

class HeadingReader {
public:
    explicit HeadingReader(engine::Database& db) : db_(db) {}

    // The heading of a bill of the unit `unitKey` that carries `stored`: the unit's fields
    // where the unit is there (an empty one of the unit's taken from the bill), else the bill's.
    Heading of(const QString& unitKey, const Heading& stored = {});
    // Reads the units of these keys at once (one pass over house1 and house2 when there are
    // many), so that of() asks storage nothing more for them.
    void preload(const QSet<QString>& unitKeys);
    // Reads, in one statement each over house1 and house2, the units that have an item with
    // something outstanding (K013 above 0), for the keys given (the arrears list's units).
    void preloadOwing(const QSet<QString>& unitKeys);
    // Whether of(unitKey, stored) shows anything of `stored`: the unit is not there, or one of
    // its fields is empty.
    bool showsStored(const QString& unitKey);
    // The community name (the first row of house6).
    const QString& community();

private:
    const std::optional<Heading>& unit(const QString& unitKey);

    engine::Database& db_;
    QHash<QString, std::optional<Heading>> units_;  // preloaded; nothing: no such unit
    QString lastKey_;                               // the unit looked up last, kept for the next bill
    std::optional<Heading> last_;
    bool looked_ = false;
    std::optional<QString> community_;
};

// The key (A001) of the unit with this unit number (A005); an engine::Error when there is none.
QString unitKeyOfNumber(engine::Database& db, const QString& unitNumber);

}  // namespace billing
