#pragma once
// The money places of the office (the cash box, each bank account, the 公共基金 account), the
// categories of expense and other income, and the two settings that say where a payment's money
// goes: which fund the income of a billed account code belongs to, and which place a payment's
// method lands in.

#include "engine/database.h"

#include <QHash>
#include <QString>
#include <vector>

namespace books {

struct Place {
    qint64 id = 0;
    QString name;
    QString kind;       // 現金 or 銀行
    QString fund;       // 管理費 or 公共基金
    qint64 opening = 0;
    QString openingOn;  // day key ("115/01/01"), empty without an opening balance
};

// Every place, in the order they were added.
std::vector<Place> places(engine::Database& db);
// The place of that name, or nothing.
std::optional<Place> findPlace(engine::Database& db, const QString& name);
// A place named by the operator, refused (field `field`) when there is none of that name.
Place typedPlace(engine::Database& db, const QString& name, const QString& field = QStringLiteral("place"));

// Adds a place in one transaction. `kind` is cash, bank, 現金 or 銀行; `fund` one of the two;
// an opening balance needs its day and is a whole number of dollars (0 or more). Refused: an
// empty or taken name, a kind or fund not of the lists, an amount or day that does not read,
// a text Big5 lacks or longer than its field.
Place addPlace(engine::Database& db, const QString& name, const QString& kind, const QString& fund,
               const QString& opening = QString(), const QString& openingOn = QString());

struct Category {
    QString name;
    QString kind;  // 支出 or 收入
    int code = 0;
};
// The categories of one kind (支出 or 收入), in the order they were added.
std::vector<Category> categories(engine::Database& db, const QString& kind);
// The category of that kind named by its name or its code, refused when there is none.
Category typedCategory(engine::Database& db, const QString& kind, const QString& nameOrCode);
// Adds a category in one transaction; refused: empty or taken name, a code not above 0.
void addCategory(engine::Database& db, const QString& name, const QString& kind, const QString& code);

// Which fund each billed account code's income goes to; a code not listed goes to 管理費.
class FundCodes {
public:
    explicit FundCodes(engine::Database& db);
    QString fundOf(int code) const;
    const QHash<int, QString>& listed() const { return codes_; }

private:
    QHash<int, QString> codes_;
};
// Sets the fund of a code in one transaction.
void setFundOfCode(engine::Database& db, const QString& code, const QString& fund);

// The methods a payment can land by, and the place each lands in: the office's choice where it
// made one, else 現金 in the first cash place and every other method in the first bank place of
// 管理費. An empty name where there is no such place.
class MethodPlaces {
public:
    explicit MethodPlaces(engine::Database& db);
    QString placeOf(const QString& method) const;
    // The methods with a setting of their own or a default, in a stable order.
    QStringList methods() const;

private:
    QHash<QString, QString> chosen_;
    QString firstCash_, firstBank_;
};
// The methods a payment can have that move money: 現金, 支票, 匯款 and 超商.
const QStringList& landingMethods();
// Sets the place a method lands in, in one transaction. Refused: a method not of
// landingMethods() (the refusal lists them), a place that does not exist.
void setMethodPlace(engine::Database& db, const QString& method, const QString& place);

}  // namespace books
