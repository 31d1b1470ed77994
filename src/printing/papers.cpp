/*
 * Turns each document into a PaperShape (facts, heading, columns, rows, footer, foot block) and
 * hands it to drawPaper, which does the page layout. The foot's height is set together with the
 * function that draws it, because drawPaper reserves the height before it places any row. Those
 * functions hold references to the document, which is enough since drawPaper calls them before it
 * returns. Cells are matched to columns by position, so the order of a row must follow the order
 * of its columns.
 */
#include "printing/papers.h"

#include "printing/paper.h"
#include "printing/paperblocks.h"
#include "printing/sheet.h"

#include "calendar/roc.h"

namespace printing {
namespace {

QString dollars(qint64 amount) { return moneyText(amount) + QStringLiteral(" 元"); }

// 項次, 年月, 科目, the amount (and a date) take these widths; 摘要 takes the rest.
std::vector<Column> itemColumns(const QString& amountTitle, double inner, const QString& extraTitle = QString()) {
    // An extra column makes 科目 and the amount narrower, so that 摘要 keeps more of its width.
    const bool narrow = !extraTitle.isEmpty();
    std::vector<Column> c{{QStringLiteral("項次"), 9, Qt::AlignHCenter},
                          {QStringLiteral("年月"), 19, Qt::AlignHCenter},
                          {QStringLiteral("科目"), narrow ? 36.0 : 44.0, Qt::AlignLeft},
                          {QStringLiteral("摘要"), 0, Qt::AlignLeft},
                          {amountTitle, narrow ? 28.0 : 30.0, Qt::AlignRight}};
    if (narrow)
        c.push_back({extraTitle, 26, Qt::AlignHCenter});
    double used = 0;
    for (const Column& col : c)
        used += col.width;
    // 摘要 was entered with width 0, so `used` is the sum of the others. With 180 inside the
    // margins, a bill leaves 180 - 102 = 78 and a receipt, with its date column, 180 - 118 = 62.
    // The index 3 is its place in the list above.
    c[3].width = inner - used;
    return c;
}

// The amount is passed in because a bill shows what was charged for the item and a receipt what
// was paid on it. The five cells match itemColumns without its extra column.
QStringList itemCells(const BillItem& item, qint64 amount) {
    return {QString::number(item.number), item.month.text(), item.account, item.description,
            moneyText(amount)};
}

}  // namespace

// The footer has six texts in two rows; used credit adds a seventh, which opens a third row and
// leaves less room for items. paid() includes the credit: 2000 paid with 500 of it credit prints
// 500 as 預收款扣抵 and 1500 as 已繳金額.
int drawBill(Sheet& sheet, const Bill& bill) {
    PaperShape p;
    p.community = bill.heading.community;
    p.title = QStringLiteral("繳費通知單");
    p.facts = {labelled(QStringLiteral("繳費月份"), bill.month.text()),
               labelled(QStringLiteral("單據編號"), QString::number(bill.serial)),
               labelled(QStringLiteral("開立日期"), bill.issuedOn)};
    p.heading = &bill.heading;
    p.columns = itemColumns(QStringLiteral("應收金額"), innerWidth(sheet));
    for (const BillItem& item : bill.items)
        p.rows.push_back(itemCells(item, item.amount));
    // 已繳金額 is what was paid besides the credit, so the lines add up: 應收 = 扣抵 + 已繳 + 未繳.
    p.footer = {labelled(QStringLiteral("本期應收"), dollars(bill.total())),
                labelled(QStringLiteral("已繳金額"), dollars(bill.paid() - bill.creditUsed)),
                labelled(QStringLiteral("本期未繳"), dollars(bill.outstanding())),
                labelled(QStringLiteral("前期未繳"), dollars(bill.earlierOwed())),
                labelled(QStringLiteral("本期應繳合計"), dollars(bill.amountDue())),
                labelled(QStringLiteral("繳費期限"), bill.dueOn)};
    // Credit the unit held settled part of it: said apart from what was paid at the counter.
    if (bill.creditUsed > 0)
        p.footer.insert(1, labelled(QStringLiteral("預收款扣抵"), dollars(bill.creditUsed)));
    // Each earlier month still owed, on one line under the totals.
    if (!bill.earlier.empty()) {
        // The months go into the single note line, which Sheet::text shrinks or wraps when there
        // are many of them.
        QStringList months;
        for (const MonthOwed& m : bill.earlier)
            months << QStringLiteral("%1 %2 元").arg(m.month.text(), moneyText(m.amount));
        p.note = QStringLiteral("前期未繳明細：") + months.join(QStringLiteral("、"));
    }
    // At the foot: how to pay, then the stub below its cut line, with the payment slip.
    const double how = howToPayHeight(bill.howToPay);
    // The same `how` sizes the foot and splits its box below, so the stub starts exactly where the
    // payment instructions end. When those are empty it is 0 and the stub takes the whole box.
    p.footHeight = how + billStubHeight(bill);
    p.drawFoot = [&bill, how](Sheet& s, const QRectF& box) {
        drawHowToPay(s, QRectF(box.left(), box.top(), box.width(), how), bill.howToPay);
        drawBillStub(s, QRectF(box.left(), box.top() + how, box.width(), box.height() - how), bill);
    };
    return drawPaper(sheet, p);
}

int drawReceipt(Sheet& sheet, const Receipt& receipt) {
    PaperShape p;
    p.community = receipt.heading.community;
    // A number of 0 leaves the value blank after its label, and a payment of 0 prints the serial
    // alone, without saying which payment it was.
    p.facts = {labelled(QStringLiteral("收據號碼"), receipt.number > 0 ? QString::number(receipt.number) : QString()),
               labelled(QStringLiteral("單據編號"), receipt.payment == 0 ? QString::number(receipt.serial)
                                                                    : QStringLiteral("%1（第 %2 次收款）").arg(receipt.serial).arg(receipt.payment)),
               labelled(QStringLiteral("列印日期"), receipt.printedOn)};
    p.heading = &receipt.heading;
    // The date title adds a sixth column, filled by the settledOn cell appended to each row below.
    p.columns = itemColumns(QStringLiteral("已收金額"), innerWidth(sheet), QStringLiteral("銷帳日期"));
    for (const BillItem& item : receipt.items)
        p.rows.push_back(itemCells(item, item.paid) << item.settledOn);
    p.footHeight = receiptFootHeight(receipt);
    p.drawFoot = [&receipt](Sheet& s, const QRectF& box) { drawReceiptFoot(s, box, receipt); };
    // The resident's copy, then the office's, alike but for their titles.
    int halves = 0;
    for (const QString& copy : {QStringLiteral("收　據（收執聯）"), QStringLiteral("收　據（存根聯・管理中心留存）")}) {
        // Only the title changes between the copies. Each drawPaper call starts on a new half, so
        // two copies that fit one half each return 2.
        p.title = copy;
        halves += drawPaper(sheet, p);
    }
    return halves;
}

int drawArrearsNotice(Sheet& sheet, const ArrearsNotice& notice) {
    PaperShape p;
    p.community = notice.heading.community;
    p.title = QStringLiteral("催繳通知");
    p.facts = {labelled(QStringLiteral("通知日期"), calendar::dayText(notice.noticeOn)),
               labelled(QStringLiteral("計至"), calendar::dayText(notice.asOf)),
               labelled(QStringLiteral("繳款期限"), calendar::dayText(notice.payBy))};
    p.heading = &notice.heading;
    const double inner = innerWidth(sheet);
    p.columns = {{QStringLiteral("項次"), 12, Qt::AlignHCenter},
                 {QStringLiteral("年月"), 26, Qt::AlignHCenter},
                 {QStringLiteral("科目"), inner - 12 - 26 - 36, Qt::AlignLeft},
                 {QStringLiteral("未繳金額"), 36, Qt::AlignRight}};
    // Numbers the rows from 1 in whichever of the two loops runs; the second runs only when there
    // are no items.
    int n = 0;
    for (const OwedItem& item : notice.items)
        p.rows.push_back({QString::number(++n), item.month.text(), item.account, moneyText(item.amount)});
    // Without the breakdown, a row for each month.
    if (notice.items.empty())
        for (const MonthOwed& m : notice.months)
            p.rows.push_back({QString::number(++n), m.month.text(), QString(), moneyText(m.amount)});
    // The count comes from the months even when the table lists single items, so it can be smaller
    // than the number of rows.
    p.footer = {labelled(QStringLiteral("欠繳月數"), QString::number(notice.months.size())),
                labelled(QStringLiteral("未繳合計"), dollars(notice.total()))};
    p.note = QStringLiteral("以上費用尚未繳納，請於 %1 前繳納；如已繳納，請勿理會本通知。").arg(calendar::dayText(notice.payBy));
    // Is 0 when there is nothing to say about paying, and drawPaper then skips drawFoot.
    p.footHeight = howToPayHeight(notice.howToPay);
    p.drawFoot = [&notice](Sheet& s, const QRectF& box) { drawHowToPay(s, box, notice.howToPay); };
    return drawPaper(sheet, p);
}

}  // namespace printing
