/*
 * Turns one payment on a unit into a table paper, one row for each item paid and one for any
 * credit kept, and draws it twice under two titles, returning the halves both copies took.
 */
#include "printing/unitreceipt.h"

#include "printing/paper.h"

#include "calendar/money.h"

#include <QStringList>

namespace printing {
namespace {

QString dollars(qint64 amount) { return moneyText(amount) + QStringLiteral(" 元"); }

}  // namespace

// Each serial once, in the order of its first line: lines of bills 7, 7 and 8 give "7、8".
QString UnitReceipt::bills() const {
    QStringList serials;
    for (const UnitReceiptLine& l : lines)
        if (!serials.contains(QString::number(l.serial)))
            serials << QString::number(l.serial);
    return serials.join(QStringLiteral("、"));
}

int drawUnitReceipt(Sheet& sheet, const UnitReceipt& r) {
    PaperShape p;
    p.community = r.heading.community;
    p.facts = {labelled(QStringLiteral("收款日期"), r.paidOn), labelled(QStringLiteral("單據編號"), r.bills()),
               labelled(QStringLiteral("繳款方式"), r.method)};
    // Only the address is kept, so the heading must outlive the drawing below; r does.
    p.heading = &r.heading;
    const double inner = innerWidth(sheet);
    // The description takes what the four fixed columns (102 mm) leave of the inner width.
    p.columns = {{QStringLiteral("單據"), 16, Qt::AlignHCenter},
                 {QStringLiteral("年月"), 20, Qt::AlignHCenter},
                 {QStringLiteral("科目"), 36, Qt::AlignLeft},
                 {QStringLiteral("摘要"), inner - 16 - 20 - 36 - 30, Qt::AlignLeft},
                 {QStringLiteral("收款金額"), 30, Qt::AlignRight}};
    for (const UnitReceiptLine& l : r.lines)
        p.rows.push_back({QString::number(l.serial), l.month.slashText(), l.account, l.description, moneyText(l.amount)});
    // What was kept is a line of its own, so the lines add up to what was handed over.
    if (r.credited > 0)
        p.rows.push_back({QString(), QString(), QStringLiteral("預收款"), QStringLiteral("轉為預收款，由以後的帳單扣抵"), moneyText(r.credited)});
    // Of 5,000 paid with 800 credited, 4,200 is shown as put on bills.
    p.footer = {labelled(QStringLiteral("收款金額"), dollars(r.amount)),
                labelled(QStringLiteral("沖銷帳單"), dollars(r.amount - r.credited)),
                labelled(QStringLiteral("轉預收款"), dollars(r.credited)),
                labelled(QStringLiteral("收款人"), r.collector)};
    // Either one filled in brings both labels.
    if (!r.cheque.isEmpty() || !r.account.isEmpty())
        p.footer << labelled(QStringLiteral("支票號碼"), r.cheque) << labelled(QStringLiteral("支票帳號"), r.account);
    p.note = labelled(QStringLiteral("收款金額（大寫）"), calendar::capitalAmount(r.amount));
    int halves = 0;
    // Only the title changes between the copies, so their contents cannot differ.
    for (const QString& copy : {QStringLiteral("收　據（收執聯）"), QStringLiteral("收　據（存根聯・管理中心留存）")}) {
        p.title = copy;
        halves += drawPaper(sheet, p);
    }
    return halves;
}

}  // namespace printing
