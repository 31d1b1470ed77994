#pragma once
// The unit number (戶號, A005) of a unit key (A001), for lists that keep keys but show numbers
// (the change log). Each key is read once; a key no unit holds any more keeps no number.

#include <QHash>
#include <QString>

namespace engine { class Database; }

namespace data {

class UnitNumbers {
public:
    explicit UnitNumbers(engine::Database& db) : db_(db) {}
    // The unit's number; empty when no unit has the key (a deleted unit) or the number is empty.
    QString of(const QString& unitKey);

private:
    engine::Database& db_;
    QHash<QString, QString> known_;
};

}  // namespace data
