/*
 * Lays out two papers in millimetres on a Sheet. The statement takes a page of its own and is
 * built downwards: each table function draws from a given y and returns the y where the next part
 * may start. The two amount lists share one y, and the lower of their ends carries on. The chart
 * and the signature lines are measured from the page's bottom instead, so the row height of the
 * lists is worked out from the room left between. The cash report only fills a PaperShape and
 * leaves its drawing to drawPaper.
 */
#include "printing/statementpaper.h"

#include "printing/documents.h"
#include "printing/paper.h"
#include "printing/sheet.h"

#include "books/common.h"

#include <QColor>
#include <QDate>
#include <algorithm>

namespace printing {
namespace {

constexpr double kMargin = 15;
constexpr double kPoints = 9;

// The width is that of the whole column, padding included. Right alignment is the default because
// amounts leave it out, while names and titles state their own.
struct Cell {
    QString text;
    double width;
    Qt::Alignment align = Qt::AlignRight;
};

// One row of cells from x on; titles bold and ruled below.
void row(Sheet& s, double x, double y, double height, const std::vector<Cell>& cells, bool bold = false) {
    // The text is inset 1 mm on each side while x moves on by the full width, so neighbouring
    // texts stay 2 mm apart and the columns still add up to the table's width.
    for (const Cell& c : cells) {
        s.text(QRectF(x + 1, y, c.width - 2, height), c.text, kPoints, c.align, bold);
        x += c.width;
    }
}

// Returns the y it ruled at, so a caller can rule a line and move its own y there in one
// statement.
double ruled(Sheet& s, double y, double x1, double x2) {
    s.line(x1, y, x2, y);
    return y;
}

QString money(qint64 v) { return moneyText(v); }

// The funds' table: one row per fund and the total.
double fundsTable(Sheet& s, const books::Statement& st, double y, double width) {
    // Each fund is tested rather than the sum, so openings of 500 and -500 still show the column
    // although their total is 0.
    const bool openings = std::any_of(st.funds.begin(), st.funds.end(), [](const books::FundLine& f) { return f.openings != 0; });
    const int numbers = openings ? 7 : 6;
    // The fund's name gets 26 mm and the numbers share the rest equally: of a width of 180 that is
    // 22 mm each for seven columns, about 25.7 for six.
    const double first = 26, w = (width - first) / numbers;
    // For a row of amounts, v must hold `numbers` values, as it is indexed unchecked. The title
    // row passes an empty v, which is never read because `titles` picks the text from t instead.
    auto cells = [&](const QString& name, const std::vector<qint64>& v, bool titles = false, const QStringList& t = {}) {
        std::vector<Cell> out{{name, first, Qt::AlignLeft}};
        for (int i = 0; i < numbers; ++i)
            out.push_back({titles ? t.value(i) : money(v[size_t(i)]), w, titles ? Qt::AlignHCenter : Qt::AlignRight});
        return out;
    };
    // The order of the titles is that of the values put in v below, for the funds and again for
    // the total. A new column has to go into all three places and into `numbers`.
    QStringList titles{QStringLiteral("期初餘額")};
    if (openings)
        titles << QStringLiteral("開帳");
    titles << QStringLiteral("收入") << QStringLiteral("支出") << QStringLiteral("基金轉入") << QStringLiteral("基金轉出")
           << QStringLiteral("期末餘額");
    ruled(s, y, kMargin, kMargin + width);
    row(s, kMargin, y, 5.5, cells(QStringLiteral("基金"), {}, true, titles), true);
    y = ruled(s, y + 5.5, kMargin, kMargin + width);
    books::FundLine total;
    for (const books::FundLine& f : st.funds) {
        std::vector<qint64> v{f.opening};
        if (openings)
            v.push_back(f.openings);
        v.insert(v.end(), {f.income, f.expenses, f.transfersIn, f.transfersOut, f.closing});
        row(s, kMargin, y, 5.5, cells(f.fund, v));
        y += 5.5;
        total.opening += f.opening;
        total.openings += f.openings;
        total.income += f.income;
        total.expenses += f.expenses;
        total.transfersIn += f.transfersIn;
        total.transfersOut += f.transfersOut;
        total.closing += f.closing;
    }
    std::vector<qint64> v{total.opening};
    if (openings)
        v.push_back(total.openings);
    v.insert(v.end(), {total.income, total.expenses, total.transfersIn, total.transfersOut, total.closing});
    ruled(s, y, kMargin, kMargin + width);
    row(s, kMargin, y, 5.5, cells(QStringLiteral("合計"), v), true);
    // The 3 mm are the gap to the amount lists, which start at the y returned.
    return ruled(s, y + 5.5, kMargin, kMargin + width) + 3;
}

// A list of amounts (income or spending) in a column of the page, with its total; `extras` are
// lines of 管理費 without an account code (預收款, 溢繳退款), shown when not 0.
double amountList(Sheet& s, const QString& title, const std::vector<const books::AmountLine*>& lines,
                  const std::vector<std::pair<QString, qint64>>& extras, double x, double y, double width, double rowHeight) {
    // The list takes rowHeight for the title, for each line, for each extra that is not 0 and for
    // the total. drawStatement counts on this when it divides the room by the rows plus 2.
    ruled(s, y, x, x + width);
    row(s, x, y, rowHeight, {{title, width * 0.52, Qt::AlignHCenter}, {QStringLiteral("基金"), width * 0.2, Qt::AlignHCenter},
                             {QStringLiteral("金額"), width * 0.28, Qt::AlignHCenter}}, true);
    y = ruled(s, y + rowHeight, x, x + width);
    qint64 total = 0;
    for (const books::AmountLine* l : lines) {
        row(s, x, y, rowHeight, {{QStringLiteral("%1 %2").arg(l->code).arg(l->name), width * 0.52, Qt::AlignLeft},
                                 {l->fund, width * 0.2, Qt::AlignHCenter}, {money(l->amount), width * 0.28}});
        total += l->amount;
        y += rowHeight;
    }
    for (const auto& [name, amount] : extras) {
        // A skipped extra takes no row, and drawStatement makes the same test when it counts the
        // rows. A negative amount is shown and lowers the total.
        if (!amount)
            continue;
        row(s, x, y, rowHeight, {{name, width * 0.52, Qt::AlignLeft}, {books::kRunningFund, width * 0.2, Qt::AlignHCenter},
                                 {money(amount), width * 0.28}});
        total += amount;
        y += rowHeight;
    }
    ruled(s, y, x, x + width);
    // The label spans the first two columns (0.52 + 0.2 = 0.72), so the total stands right under
    // the amounts.
    row(s, x, y, rowHeight, {{QStringLiteral("合計"), width * 0.72, Qt::AlignLeft}, {money(total), width * 0.28}}, true);
    return ruled(s, y + rowHeight, x, x + width);
}

double placesTable(Sheet& s, const books::Statement& st, double y, double width, double rowHeight) {
    // Openings in the period get a column of their own: they are not money that came in.
    const bool openings = std::any_of(st.places.begin(), st.places.end(), [](const books::PlaceLine& p) { return p.openings != 0; });
    // The three text columns are fixed at 84 mm together, and the amounts share what is left: of
    // 180 mm, 24 each for four columns or 19.2 for five.
    const double name = 50, kind = 14, fund = 20, w = (width - name - kind - fund) / (openings ? 5 : 4);
    std::vector<Cell> titles{{QStringLiteral("帳戶"), name, Qt::AlignHCenter}, {QStringLiteral("種類"), kind, Qt::AlignHCenter},
                             {QStringLiteral("基金"), fund, Qt::AlignHCenter}, {QStringLiteral("期初餘額"), w, Qt::AlignHCenter}};
    if (openings)
        titles.push_back({QStringLiteral("開帳"), w, Qt::AlignHCenter});
    titles.insert(titles.end(), {{QStringLiteral("存入"), w, Qt::AlignHCenter}, {QStringLiteral("支出"), w, Qt::AlignHCenter},
                                 {QStringLiteral("期末餘額"), w, Qt::AlignHCenter}});
    ruled(s, y, kMargin, kMargin + width);
    row(s, kMargin, y, rowHeight, titles, true);
    y = ruled(s, y + rowHeight, kMargin, kMargin + width);
    for (const books::PlaceLine& p : st.places) {
        std::vector<Cell> cells{{p.name, name, Qt::AlignLeft}, {p.kind, kind, Qt::AlignHCenter}, {p.fund, fund, Qt::AlignHCenter},
                                {money(p.opening), w}};
        if (openings)
            cells.push_back({money(p.openings), w});
        cells.insert(cells.end(), {{money(p.in), w}, {money(p.out), w}, {money(p.closing), w}});
        row(s, kMargin, y, rowHeight, cells);
        y += rowHeight;
    }
    return ruled(s, y, kMargin, kMargin + width) + 2;
}

// A rounded-up scale for the chart: 1, 2 or 5 times a power of ten, at least the largest bar.
qint64 scaleFor(qint64 largest) {
    // Finds the largest power of ten not above the largest bar: for 34,000 it stops at 10,000.
    qint64 step = 1;
    while (step * 10 <= largest)
        step *= 10;
    // The first multiple that reaches the bar wins: 34,000 passes over 10,000 and 20,000 and gets
    // 50,000, while 70,000 needs 100,000. An exact 1,000 stays 1,000.
    for (qint64 m : {1, 2, 5, 10})
        if (step * m >= largest)
            return step * m;
    return step * 10;
}

// The height covers the whole block: the heading and legend above the plot and the months' labels
// below it.
void chart(Sheet& s, const books::Statement& st, double y, double width, double height) {
    const QColor incomeColour(70, 110, 170), spendingColour(230, 150, 60);
    s.text(QRectF(kMargin, y, width, 6), QStringLiteral("近十二個月收入與支出"), 10, Qt::AlignLeft, true);
    // Legend.
    s.box(QRectF(kMargin + width - 62, y + 1.5, 4, 3), incomeColour);
    s.text(QRectF(kMargin + width - 57, y, 25, 6), QStringLiteral("收入"), kPoints);
    s.box(QRectF(kMargin + width - 32, y + 1.5, 4, 3), spendingColour);
    s.text(QRectF(kMargin + width - 27, y, 25, 6), QStringLiteral("支出"), kPoints);
    // Leaves 22 mm at the left for the scale's amounts, 9 above for the heading and legend and 7
    // below for the months. A height of 70 thus gives bars up to 54 mm.
    const double axisX = kMargin + 22, top = y + 9, bottom = y + height - 7, plotWidth = kMargin + width - axisX;
    qint64 largest = 1000;  // an empty chart still has a readable scale
    for (const books::MonthBar& b : st.chart)
        largest = std::max({largest, b.income, b.spending});
    // With largest at 1,000 or more, the scale is never 0 as a divisor, and its quarters are whole
    // amounts (250, 500, 750 and 1,000 at the least).
    const qint64 scale = scaleFor(largest);
    // Five lines from the bottom up, at 0, 1/4, 1/2, 3/4 and the full scale. The one at 0 is
    // solid, as the base the bars stand on.
    for (int i = 0; i <= 4; ++i) {
        const double gy = bottom - (bottom - top) * i / 4.0;
        s.line(axisX, gy, axisX + plotWidth, gy, 0.1, i == 0 ? Qt::SolidLine : Qt::DotLine);
        s.text(QRectF(kMargin, gy - 2.5, 20, 5), money(scale * i / 4), 7.5, Qt::AlignRight);
    }
    s.line(axisX, top, axisX, bottom, 0.2);
    const double slot = plotWidth / double(st.chart.size());
    for (size_t m = 0; m < st.chart.size(); ++m) {
        const books::MonthBar& b = st.chart[m];
        // Each month's slot holds a margin of 0.14, two touching bars of 0.34 each and 0.18 free
        // at the right, which keeps the months apart.
        const double x = axisX + slot * double(m);
        const double bar = slot * 0.34;
        const auto drawBar = [&](double left, qint64 amount, const QColor& c) {
            // A month at 0 or below gets no bar: box() would outline even an empty one, and a
            // negative height would reach below the base line.
            if (amount <= 0)
                return;
            // An amount of 25,000 on a scale of 50,000 fills half the plot, 27 of 54 mm.
            const double h = (bottom - top) * double(amount) / double(scale);
            s.box(QRectF(left, bottom - h, bar, h), c, 0.1);
        };
        drawBar(x + slot * 0.14, b.income, incomeColour);
        drawBar(x + slot * 0.14 + bar, b.spending, spendingColour);
        s.text(QRectF(x, bottom + 0.5, slot, 5), b.month.slashText(), 7.5, Qt::AlignHCenter);
    }
}

}  // namespace

void drawStatement(Sheet& s, const books::Statement& st, const QString& community) {
    // Must come before any drawing: only on a whole page do positions run down to pageHeight(),
    // which the chart and signatures are measured from.
    s.nextPage();
    const double width = s.halfWidth() - 2 * kMargin;
    double y = 12;
    s.text(QRectF(kMargin, y, width, 8), community, 15, Qt::AlignHCenter, true);
    s.text(QRectF(kMargin, y + 8, width, 8), st.title, 14, Qt::AlignHCenter, true);
    y += 17;
    s.text(QRectF(kMargin, y, width / 2, 5), QStringLiteral("期間：%1 至 %2").arg(books::dayKey(st.from), books::dayKey(st.to)), kPoints);
    s.text(QRectF(kMargin + width / 2, y, width / 2, 5),
           QStringLiteral("製表日期：%1").arg(books::dayKey(QDate::currentDate())), kPoints, Qt::AlignRight);
    y += 7;
    y = fundsTable(s, st, y, width);

    // Income and spending side by side, as many rows as the longer list; rows shrink to fit.
    std::vector<const books::AmountLine*> income, spending;
    // Billed, reversed and other income make one list in this order. The pointers lead into st,
    // which outlives them, so no line is copied.
    for (const books::AmountLine& l : st.billed)
        income.push_back(&l);
    for (const books::AmountLine& l : st.reversed)
        income.push_back(&l);
    for (const books::AmountLine& l : st.other)
        income.push_back(&l);
    for (const books::AmountLine& l : st.expenses)
        spending.push_back(&l);
    // amountList adds extras as they come, so creditReversed lowers the income total only when it
    // is negative.
    const std::vector<std::pair<QString, qint64>> incomeExtras{{QStringLiteral("預收款"), st.creditIn},
                                                               {QStringLiteral("預收款") + books::kReversedSuffix, st.creditReversed}};
    const std::vector<std::pair<QString, qint64>> spendingExtras{{QStringLiteral("溢繳退款"), st.creditRefunds}};
    // An extra counts as a row only when it is not 0, as amountList draws it.
    const size_t longest = std::max(income.size() + (st.creditIn ? 1 : 0) + (st.creditReversed ? 1 : 0),
                                    spending.size() + (st.creditRefunds ? 1 : 0));
    const double chartHeight = 70, signatures = 16;
    // What is left for the lists after the bottom margin, the part already drawn, the chart, the
    // signatures, eight lines of 5.5 mm and 5 mm for each place. On a page of 297 mm with y at
    // 66.5 and three places, this is 73.5 mm.
    const double room = s.pageHeight() - 12 - y - chartHeight - signatures - 8.0 * 5.5 /* places, totals */
                        - double(st.places.size()) * 5.0;
    // The 2 are the title and total rows. Room of 73.5 mm with twelve lines gives 73.5 / 14 = 5.25
    // mm; fewer lines do not stretch rows beyond 5.5, and more do not press them below 3.2.
    const double rowHeight = std::clamp(room / double(longest + 2), 3.2, 5.5);
    const double half = (width - 6) / 2;
    const double incomeEnd = amountList(s, QStringLiteral("收入科目"), income, incomeExtras, kMargin, y, half, rowHeight);
    const double spendingEnd = amountList(s, QStringLiteral("支出類別"), spending, spendingExtras, kMargin + half + 6, y, half, rowHeight);
    y = std::max(incomeEnd, spendingEnd) + 3;
    // The places follow the lists' row height but keep at least 4 mm, even where the lists shrink
    // to 3.2.
    y = placesTable(s, st, y, width, std::min(5.5, std::max(4.0, rowHeight)));

    const QStringList totals{labelled(QStringLiteral("欠費合計"), money(st.arrears)),
                             labelled(QStringLiteral("溢繳合計"), money(st.credit)),
                             labelled(QStringLiteral("核對差額"), money(st.reconciliation))};
    // Only the last of the three, the reconciliation difference, is bold.
    for (int i = 0; i < 3; ++i)
        s.text(QRectF(kMargin + width / 3 * i, y, width / 3 - 2, 5.5), totals[i], 10, Qt::AlignLeft, i == 2);
    y += 6;
    if (st.unplaced)
        s.text(QRectF(kMargin, y, width, 5), QStringLiteral("未歸帳戶的收款 %1 元：請設定該繳款方式存入的帳戶").arg(money(st.unplaced)), kPoints);
    // Moves down 5 mm when the line about unplaced receipts stands above it. The y stays as it is,
    // and the 11 mm added to it for the chart clear both lines.
    s.text(QRectF(kMargin, y + (st.unplaced ? 5 : 0), width, 5),
           QStringLiteral("核對差額＝期初餘額＋收入－支出±基金轉帳－各帳戶期末餘額，應為 0。"), 8);
    const double chartTop = s.pageHeight() - 12 - signatures - chartHeight;
    // The chart normally sits right above the signatures, at 199 mm on a page of 297, and starts
    // lower when the text above reaches further down.
    chart(s, st, std::max(chartTop, y + 11), width, chartHeight);
    const double sy = s.pageHeight() - 12 - 8;
    const QStringList signers{QStringLiteral("主任委員"), QStringLiteral("財務委員"), QStringLiteral("監察委員"), QStringLiteral("製表")};
    // Each signer has a quarter of the width, with the label above the rule. The rule stops 6 mm
    // short so that neighbouring ones do not join.
    for (int i = 0; i < 4; ++i) {
        const double x = kMargin + width / 4 * i;
        s.text(QRectF(x, sy - 6, width / 4 - 4, 5), signers[i], kPoints);
        s.line(x, sy, x + width / 4 - 6, sy, 0.15);
    }
}

int drawCashReport(Sheet& s, const books::CashReport& r, const QString& community) {
    PaperShape p;
    p.community = community;
    p.title = QStringLiteral("收款日報");
    // The total here and in the footer is the report's own, not a sum of the rows made here.
    p.facts = {labelled(QStringLiteral("日期"), books::dayKey(r.day)),
               labelled(QStringLiteral("筆數"), QString::number(r.handOvers)),
               labelled(QStringLiteral("合計"), moneyText(r.total))};
    const double w = innerWidth(s);
    // The shares of the inner width add up to 1; a changed one has to be made up in another.
    p.columns = {{QStringLiteral("繳款方式"), w * 0.25}, {QStringLiteral("收款人"), w * 0.35},
                 {QStringLiteral("筆數"), w * 0.15, Qt::AlignRight}, {QStringLiteral("金額"), w * 0.25, Qt::AlignRight}};
    for (const books::CashLine& l : r.lines)
        p.rows.push_back({l.methodText(), l.collector, QString::number(l.payments), moneyText(l.amount)});
    p.footer = {labelled(QStringLiteral("合計"), moneyText(r.total)), labelled(QStringLiteral("收款人簽章"), QString()),
                labelled(QStringLiteral("點收人簽章"), QString())};
    return drawPaper(s, p);
}

}  // namespace printing
