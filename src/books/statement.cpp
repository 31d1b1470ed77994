/*
 * Reckons the committee's statement for a run of months and lays it out as table rows. reckon
 * reads the sources once, turns them into movements and passes through these a single time, adding
 * each to its fund, its place, its line and its month on the chart. Closing balances are derived
 * after that pass, and funds and places are then set against each other. Arrears are worked
 * backwards from what is owed today. A month and a year differ only in the first and last month
 * given to reckon.
 */
#include "books/statement.h"
#include "calendar/roc.h"

#include "books/common.h"
#include "books/entries.h"
#include "books/movements.h"
#include "books/places.h"

#include "billing/arrears.h"
#include "billing/credit.h"
#include "billing/credit_bills.h"
#include "billing/settings.h"
#include "billing/takings.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <tuple>

namespace books {
namespace {

// A code missing from the settings still gets a name, 科目 and its number, so its amount keeps a
// readable line.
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
    // The day before the next month's first, which gives the right end for months of any length:
    // for 115/02 it is 1 March less a day, 28 February.
    s.to = last.firstDay().addMonths(1).addDays(-1);

    const BookSources sources = readSources(db);
    const std::vector<Place>& placeList = sources.places;
    const billing::Settings settings = billing::readSettings(db);
    const std::vector<Movement> moves = movementsOf(db, sources);

    // What was owed at the period's end is what is owed now (below), adjusted by the payments
    // that stand now but did not then (paid after it: add) and those that stood then but were
    // taken back since (subtract), on items of its months and before.
    const int lastIndex = last.index();
    // Take a January bill of 1000 paid on 5 February, seen in January's statement. It stands now
    // but not on 31 January, so 1000 is added here; today's arrears no longer hold it, and the
    // result is the 1000 owed then. A payment standing on both days adds and subtracts the same
    // amount. An item with year 0 has no month to compare and is let through.
    for (const billing::Taken& t : sources.taken) {
        if (t.itemYear != 0 && billing::Month{t.itemYear, t.itemMonth}.index() > lastIndex)
            continue;
        s.arrears += (t.standing() ? t.amount : 0) - (t.standingAt(s.to) ? t.amount : 0);
    }
    // The units' credit held at the period's end, as it stood then.
    for (const billing::CreditMovement& c : sources.credit)
        if (c.standingAt(s.to))
            s.credit += c.lot ? c.amount : -c.amount;

    // Both funds are entered first, so each has a line even when nothing moved.
    std::map<QString, FundLine> fundLines;
    for (const QString& f : funds())
        fundLines[f].fund = f;
    QHash<QString, PlaceLine> placeLines;
    // Keyed by name, because a movement carries its place as a name.
    for (const Place& p : placeList)
        placeLines.insert(p.name, {p.name, p.kind, p.fund});
    // Eleven months back, counted in whole months. For a last month of 115/03 the index is 115 ×
    // 12 + 2 = 1382; less 11 it is 1371, which gives year 114 and month 4. The chart then runs
    // from 114/04 to 115/03.
    const billing::Month chartFirst{(last.index() - 11) / 12, (last.index() - 11) % 12 + 1};
    for (int i = 0; i < 12; ++i) {
        const int index = chartFirst.index() + i;
        s.chart.push_back({{index / 12, index % 12 + 1}});
    }
    const QDate chartFrom = chartFirst.firstDay();

    for (const Movement& m : moves) {
        // Only later movements are dropped here. Earlier ones go on, since the opening balances
        // and the chart need them.
        if (m.day > s.to)
            continue;
        // A movement without a fund counts in kRunningFund. A fund name outside funds() gets its
        // line here on first use, and that new line still needs its name set.
        FundLine& fund = fundLines[m.fund.isEmpty() ? kRunningFund : m.fund];
        if (fund.fund.isEmpty())
            fund.fund = m.fund;
        // The fund counts the amount even when no place does. `unplaced` gathers these from the
        // very beginning up to the period's end, as the closing balances do.
        const auto place = placeLines.find(m.place);
        if (place == placeLines.end())
            s.unplaced += m.amount;
        // Runs before the split at the period's start, because a month's chart reaches back eleven
        // months before it. The two day checks keep the index between 0 and 11.
        if (m.day >= chartFrom && m.kind != Move::Opening && m.kind != Move::Transfer) {
            MonthBar& bar = s.chart[size_t(calendar::monthOf(m.day).index() - chartFirst.index())];
            // Income and spending by what they are: a reversal lowers its month's income.
            if (m.kind == Move::Expense || m.kind == Move::CreditRefund)
                bar.spending -= m.amount;
            else
                bar.income += m.amount;
        }
        // Anything before the period ends up in the opening balances alone. A transfer inside one
        // fund leaves that fund's total as it was, so the fund skips it, but it does change what
        // each place holds.
        if (m.day < s.from) {
            if (m.kind != Move::Transfer || m.betweenFunds)
                fund.opening += m.amount;
            if (place != placeLines.end())
                place->opening += m.amount;
            continue;
        }
        // A place's opening balance is neither money in nor out: it has a column of its own.
        if (place != placeLines.end() && m.kind == Move::Opening)
            place->openings += m.amount;
        else if (place != placeLines.end())
            (m.amount >= 0 ? place->in : place->out) += m.amount >= 0 ? m.amount : -m.amount;
        // Money going out comes with a minus sign and is kept as a positive figure: an expense of
        // -300 adds 300 to expenses. Its voiding in a later month comes as +300 and takes 300 off
        // again.
        switch (m.kind) {
        case Move::Opening: fund.openings += m.amount; break;
        case Move::Billed:
            fund.income += m.amount;
            if (m.reversal)
                addTo(s.reversed, fund.fund, m.code, accountName(settings, m.code) + kReversedSuffix, m.amount);
            else
                addTo(s.billed, fund.fund, m.code, accountName(settings, m.code), m.amount);
            break;
        // Voided entries share the list with the period's own; the suffix makes the name differ,
        // so addTo keeps them on a separate line instead of netting them.
        case Move::Other:
            fund.income += m.amount;
            addTo(s.other, fund.fund, m.code, m.reversal ? m.category + kVoidedSuffix : m.category, m.amount);
            break;
        case Move::Expense:
            fund.expenses -= m.amount;
            addTo(s.expenses, fund.fund, m.code, m.reversal ? m.category + kVoidedSuffix : m.category, -m.amount);
            break;
        case Move::CreditIn:
            fund.income += m.amount;
            (m.reversal ? s.creditReversed : s.creditIn) += m.amount;
            break;
        case Move::CreditRefund:
            fund.expenses -= m.amount;
            s.creditRefunds -= m.amount;  // a refund taken back later lowers the month's refunds
            break;
        // Within one fund only the places' in and out change, which was done above.
        case Move::Transfer:
            if (m.betweenFunds)
                (m.amount > 0 ? fund.transfersIn : fund.transfersOut) += m.amount > 0 ? m.amount : -m.amount;
            break;
        }
    }
    // Lines by fund (管理費 first), then account code and name, whatever order storage gave.
    for (std::vector<AmountLine>* lines : {&s.billed, &s.reversed, &s.other, &s.expenses})
        std::stable_sort(lines->begin(), lines->end(), [](const AmountLine& a, const AmountLine& b) {
            // A fund outside funds() ranks after all the listed ones.
            const auto rank = [](const QString& fund) { return funds().contains(fund) ? funds().indexOf(fund) : funds().size(); };
            return std::tuple(rank(a.fund), a.code, a.name) < std::tuple(rank(b.fund), b.code, b.name);
        });
    qint64 fundsClosing = 0;
    for (auto& [name, f] : fundLines) {
        // Opening 1000, income 500 and expenses 300 close at 1200 when nothing else moved.
        f.closing = f.opening + f.openings + f.income - f.expenses + f.transfersIn - f.transfersOut;
        fundsClosing += f.closing;
    }
    // Listed funds come in the order of funds(), not in the map's order of names.
    for (const QString& f : funds())
        s.funds.push_back(fundLines[f]);
    for (auto& [name, f] : fundLines)
        if (!funds().contains(name))
            s.funds.push_back(f);  // a fund kept by hand under another name: shown, not lost
    qint64 placesClosing = 0;
    // Follows the list of places because a QHash keeps no order.
    for (const Place& p : placeList) {
        PlaceLine& l = placeLines[p.name];
        l.closing = l.opening + l.openings + l.in - l.out;
        placesClosing += l.closing;
        s.places.push_back(l);
    }
    // With 500 paid by a method that lands nowhere, the funds close 500 above the places, and both
    // this and `unplaced` show 500.
    s.reconciliation = fundsClosing - placesClosing;
    // What is owed now of the bills due on or before the period's last day.
    s.arrears += billing::arrearsTotal(db, s.to.addDays(1));
    return s;
}

}  // namespace

// Lines taken back are already negative, so a plain sum nets them.
qint64 Statement::income() const {
    qint64 sum = creditIn + creditReversed;
    for (const AmountLine& l : billed)
        sum += l.amount;
    for (const AmountLine& l : reversed)
        sum += l.amount;
    for (const AmountLine& l : other)
        sum += l.amount;
    return sum;
}

// Includes the negative lines of voided expenses, so a month with little else can come out below
// 0.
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

// Every row has four cells, with empty ones where a column does not apply, so the columns stay
// aligned. Amounts are plain digits without separators.
QList<QStringList> statementTable(const Statement& s) {
    const auto n = [](qint64 v) { return QString::number(v); };
    QList<QStringList> out;
    out << QStringList{s.title, dayKey(s.from) + QStringLiteral(" 至 ") + dayKey(s.to), QString(), QString()};
    out << QStringList{QStringLiteral("項目"), QStringLiteral("名稱"), QStringLiteral("基金"), QStringLiteral("金額")};
    for (const FundLine& f : s.funds) {
        out << QStringList{QStringLiteral("期初餘額"), QString(), f.fund, n(f.opening)};
        // Rows such as this one appear only when they hold an amount; opening and closing balances
        // and the totals are written even at 0.
        if (f.openings)
            out << QStringList{QStringLiteral("開帳"), QString(), f.fund, n(f.openings)};
    }
    for (const AmountLine& l : s.billed)
        out << QStringList{QStringLiteral("收入"), QStringLiteral("%1 %2").arg(l.code).arg(l.name), l.fund, n(l.amount)};
    for (const AmountLine& l : s.reversed)
        out << QStringList{QStringLiteral("收入"), QStringLiteral("%1 %2").arg(l.code).arg(l.name), l.fund, n(l.amount)};
    for (const AmountLine& l : s.other)
        out << QStringList{QStringLiteral("其他收入"), QStringLiteral("%1 %2").arg(l.code).arg(l.name), l.fund, n(l.amount)};
    if (s.creditIn)
        out << QStringList{QStringLiteral("其他收入"), QStringLiteral("預收款"), kRunningFund, n(s.creditIn)};
    if (s.creditReversed)
        out << QStringList{QStringLiteral("其他收入"), QStringLiteral("預收款") + kReversedSuffix, kRunningFund, n(s.creditReversed)};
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
    // Written even when it is 0, so the table shows that the books were checked.
    out << QStringList{QStringLiteral("核對差額"), QString(), QString(), n(s.reconciliation)};
    return out;
}

}  // namespace books
