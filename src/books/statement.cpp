#include "books/statement.h"
#include "calendar/roc.h"

#include "books/common.h"
#include "books/entries.h"
#include "books/places.h"

#include "billing/arrears.h"
#include "billing/credit.h"
#include "billing/credit_bills.h"
#include "billing/settings.h"
#include "billing/takings.h"

#include <QHash>
#include <map>

namespace books {
namespace {

enum class Move { Opening, Billed, Other, Expense, Transfer, CreditIn, CreditRefund };

// One amount into (+) or out of (−) a place and a fund on a day.
struct Movement {
    QDate day;
    Move kind;
    QString place, fund;
    qint64 amount;      // signed
    int code = 0;       // billed: the account code
    QString category;   // other income and expenses
    bool betweenFunds = false;  // a transfer leg between places of different funds
};

QString accountName(const billing::Settings& settings, int code) {
    for (const billing::Account& a : settings.accounts)
        if (a.code == code)
            return a.name;
    return QStringLiteral("科目 %1").arg(code);
}

// Adds to the line of that fund and code or name, keeping the order lines first appear in.
void addTo(std::vector<AmountLine>& lines, const QString& fund, int code, const QString& name, qint64 amount) {
    for (AmountLine& l : lines)
        if (l.fund == fund && l.code == code && l.name == name) {
            l.amount += amount;
            return;
        }
    lines.push_back({fund, code, name, amount});
}

Statement reckon(engine::Database& db, billing::Month first, billing::Month last, const QString& title) {
    db.upgradeSchema();
    Statement s;
    s.title = title;
    s.first = first;
    s.last = last;
    s.from = first.firstDay();
    s.to = last.firstDay().addMonths(1).addDays(-1);

    const std::vector<Place> placeList = places(db);
    QHash<QString, QString> fundOfPlace;
    for (const Place& p : placeList)
        fundOfPlace.insert(p.name, p.fund);
    const FundCodes codes(db);
    const MethodPlaces methods(db);
    const billing::Settings settings = billing::readSettings(db);

    std::vector<Movement> moves;
    for (const Place& p : placeList)
        if (p.opening != 0)
            if (const auto day = dayOfKey(p.openingOn))
                moves.push_back({*day, Move::Opening, p.name, p.fund, p.opening, 0, QString()});
    const int lastIndex = last.index();
    for (const billing::Taken& t : billing::takenByDay(db)) {
        // Paid after the period on an item of its months: still owed at its end.
        if (t.day > s.to && (t.itemYear == 0 || billing::Month{t.itemYear, t.itemMonth}.index() <= lastIndex))
            s.arrears += t.amount;
        // Settled from a unit's credit: no money moves (it came in as 預收款 when it was paid).
        if (t.method == billing::kCreditMethod)
            continue;
        moves.push_back({t.day, Move::Billed, methods.placeOf(t.method), codes.fundOf(t.code), t.amount, t.code, QString()});
    }
    // The units' credit: money received beyond what was owed comes into the place of its
    // method and is held in 管理費; a refund leaves the place of its method (現金 when it has
    // none). Moves between owners and credit settling bills move no money.
    for (const billing::CreditMovement& c : billing::creditMovements(db)) {
        if (c.day <= s.to)
            s.credit += c.lot ? c.amount : -c.amount;
        const QString method = c.method.isEmpty() ? kCash : c.method;
        if (c.kind == billing::kCreditIn)
            moves.push_back({c.day, Move::CreditIn, methods.placeOf(method), kRunningFund, c.amount, 0, QString()});
        else if (c.kind == billing::kCreditRefunded)
            moves.push_back({c.day, Move::CreditRefund, methods.placeOf(method), kRunningFund, -c.amount, 0, QString()});
    }
    for (const Entry& e : entries(db)) {
        if (e.voided())
            continue;
        const auto day = dayOfKey(e.day);
        if (!day)
            continue;
        if (e.kind == kIncome) {
            moves.push_back({*day, Move::Other, e.place, e.fund, e.amount, e.code, e.category});
        } else if (e.kind == kExpense) {
            moves.push_back({*day, Move::Expense, e.place, e.fund, -e.amount, e.code, e.category});
        } else if (e.kind == kTransfer) {
            const QString fromFund = fundOfPlace.value(e.place), toFund = fundOfPlace.value(e.toPlace);
            const bool between = fromFund != toFund;
            moves.push_back({*day, Move::Transfer, e.place, fromFund, -e.amount, 0, QString(), between});
            moves.push_back({*day, Move::Transfer, e.toPlace, toFund, e.amount, 0, QString(), between});
        }
    }

    std::map<QString, FundLine> fundLines;
    for (const QString& f : funds())
        fundLines[f].fund = f;
    QHash<QString, PlaceLine> placeLines;
    for (const Place& p : placeList)
        placeLines.insert(p.name, {p.name, p.kind, p.fund});
    const billing::Month chartFirst{(last.index() - 11) / 12, (last.index() - 11) % 12 + 1};
    for (int i = 0; i < 12; ++i) {
        const int index = chartFirst.index() + i;
        s.chart.push_back({{index / 12, index % 12 + 1}});
    }
    const QDate chartFrom = chartFirst.firstDay();

    for (const Movement& m : moves) {
        if (m.day > s.to)
            continue;
        FundLine& fund = fundLines[m.fund.isEmpty() ? kRunningFund : m.fund];
        if (fund.fund.isEmpty())
            fund.fund = m.fund;
        const auto place = placeLines.find(m.place);
        if (place == placeLines.end())
            s.unplaced += m.amount;
        if (m.day >= chartFrom && m.kind != Move::Opening && m.kind != Move::Transfer) {
            MonthBar& bar = s.chart[size_t(calendar::monthOf(m.day).index() - chartFirst.index())];
            (m.amount < 0 ? bar.spending : bar.income) += m.amount < 0 ? -m.amount : m.amount;
        }
        if (m.day < s.from) {
            if (m.kind != Move::Transfer || m.betweenFunds)
                fund.opening += m.amount;
            if (place != placeLines.end())
                place->opening += m.amount;
            continue;
        }
        if (place != placeLines.end())
            (m.amount >= 0 ? place->in : place->out) += m.amount >= 0 ? m.amount : -m.amount;
        switch (m.kind) {
        case Move::Opening: fund.openings += m.amount; break;
        case Move::Billed:
            fund.income += m.amount;
            addTo(s.billed, fund.fund, m.code, accountName(settings, m.code), m.amount);
            break;
        case Move::Other:
            fund.income += m.amount;
            addTo(s.other, fund.fund, m.code, m.category, m.amount);
            break;
        case Move::Expense:
            fund.expenses -= m.amount;
            addTo(s.expenses, fund.fund, m.code, m.category, -m.amount);
            break;
        case Move::CreditIn:
            fund.income += m.amount;
            s.creditIn += m.amount;
            break;
        case Move::CreditRefund:
            fund.expenses -= m.amount;
            s.creditRefunds -= m.amount;
            break;
        case Move::Transfer:
            if (m.betweenFunds)
                (m.amount > 0 ? fund.transfersIn : fund.transfersOut) += m.amount > 0 ? m.amount : -m.amount;
            break;
        }
    }
    qint64 fundsClosing = 0;
    for (auto& [name, f] : fundLines) {
        f.closing = f.opening + f.openings + f.income - f.expenses + f.transfersIn - f.transfersOut;
        fundsClosing += f.closing;
    }
    for (const QString& f : funds())
        s.funds.push_back(fundLines[f]);
    for (auto& [name, f] : fundLines)
        if (!funds().contains(name))
            s.funds.push_back(f);  // a fund kept by hand under another name: shown, not lost
    qint64 placesClosing = 0;
    for (const Place& p : placeList) {
        PlaceLine& l = placeLines[p.name];
        l.closing = l.opening + l.in - l.out;
        placesClosing += l.closing;
        s.places.push_back(l);
    }
    s.reconciliation = fundsClosing - placesClosing;
    // What is owed at the period's end: the bills due on or before its last day.
    s.arrears += billing::arrearsTotal(db, s.to.addDays(1));
    return s;
}

}  // namespace

qint64 Statement::income() const {
    qint64 sum = creditIn;
    for (const AmountLine& l : billed)
        sum += l.amount;
    for (const AmountLine& l : other)
        sum += l.amount;
    return sum;
}

qint64 Statement::spending() const {
    qint64 sum = creditRefunds;
    for (const AmountLine& l : expenses)
        sum += l.amount;
    return sum;
}

Statement monthStatement(engine::Database& db, billing::Month month) {
    return reckon(db, month, month, month.text() + QStringLiteral(" 月收支表"));
}

Statement yearStatement(engine::Database& db, int rocYear) {
    return reckon(db, {rocYear, 1}, {rocYear, 12}, QStringLiteral("%1年度 年度決算").arg(rocYear));
}

QList<QStringList> statementTable(const Statement& s) {
    const auto n = [](qint64 v) { return QString::number(v); };
    QList<QStringList> out;
    out << QStringList{s.title, dayKey(s.from) + QStringLiteral(" 至 ") + dayKey(s.to), QString(), QString()};
    out << QStringList{QStringLiteral("項目"), QStringLiteral("名稱"), QStringLiteral("基金"), QStringLiteral("金額")};
    for (const FundLine& f : s.funds) {
        out << QStringList{QStringLiteral("期初餘額"), QString(), f.fund, n(f.opening)};
        if (f.openings)
            out << QStringList{QStringLiteral("開帳"), QString(), f.fund, n(f.openings)};
    }
    for (const AmountLine& l : s.billed)
        out << QStringList{QStringLiteral("收入"), QStringLiteral("%1 %2").arg(l.code).arg(l.name), l.fund, n(l.amount)};
    for (const AmountLine& l : s.other)
        out << QStringList{QStringLiteral("其他收入"), QStringLiteral("%1 %2").arg(l.code).arg(l.name), l.fund, n(l.amount)};
    if (s.creditIn)
        out << QStringList{QStringLiteral("其他收入"), QStringLiteral("預收款"), kRunningFund, n(s.creditIn)};
    for (const AmountLine& l : s.expenses)
        out << QStringList{QStringLiteral("支出"), QStringLiteral("%1 %2").arg(l.code).arg(l.name), l.fund, n(l.amount)};
    if (s.creditRefunds)
        out << QStringList{QStringLiteral("支出"), QStringLiteral("溢繳退款"), kRunningFund, n(s.creditRefunds)};
    for (const FundLine& f : s.funds) {
        if (f.transfersIn)
            out << QStringList{QStringLiteral("基金轉入"), QString(), f.fund, n(f.transfersIn)};
        if (f.transfersOut)
            out << QStringList{QStringLiteral("基金轉出"), QString(), f.fund, n(f.transfersOut)};
    }
    for (const FundLine& f : s.funds)
        out << QStringList{QStringLiteral("期末餘額"), QString(), f.fund, n(f.closing)};
    for (const PlaceLine& p : s.places)
        out << QStringList{QStringLiteral("帳戶餘額"), p.name, p.fund, n(p.closing)};
    out << QStringList{QStringLiteral("收入合計"), QString(), QString(), n(s.income())};
    out << QStringList{QStringLiteral("支出合計"), QString(), QString(), n(s.spending())};
    out << QStringList{QStringLiteral("欠費合計"), QString(), QString(), n(s.arrears)};
    out << QStringList{QStringLiteral("溢繳合計"), QString(), QString(), n(s.credit)};
    if (s.unplaced)
        out << QStringList{QStringLiteral("未歸帳戶"), QString(), QString(), n(s.unplaced)};
    out << QStringList{QStringLiteral("核對差額"), QString(), QString(), n(s.reconciliation)};
    return out;
}

}  // namespace books
