#include "printing/papers.h"

#include "printing/paper.h"

namespace printing {
namespace {

QString dollars(qint64 amount) { return moneyText(amount) + QStringLiteral(" 元"); }

// 項次, 年月, 科目, the amount (and a date) take these widths; 摘要 takes the rest.
std::vector<Column> itemColumns(const QString& amountTitle, double inner, const QString& extraTitle = QString()) {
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
    c[3].width = inner - used;
    return c;
}

QStringList itemCells(const BillItem& item, qint64 amount) {
    return {QString::number(item.number), item.month.text(), item.account, item.description,
            moneyText(amount)};
}

}  // namespace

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
    p.footer = {labelled(QStringLiteral("應收合計"), dollars(bill.total())),
                labelled(QStringLiteral("已繳金額"), dollars(bill.paid())),
                labelled(QStringLiteral("尚欠金額"), dollars(bill.outstanding())),
                labelled(QStringLiteral("繳費期限"), bill.dueOn)};
    // The payment slip at the bill's foot.
    p.footHeight = paymentSlipHeight(bill.slip);
    p.drawFoot = [&bill](Sheet& s, const QRectF& box) { drawPaymentSlip(s, box, bill.slip); };
    return drawPaper(sheet, p);
}

int drawReceipt(Sheet& sheet, const Receipt& receipt) {
    PaperShape p;
    p.community = receipt.heading.community;
    p.title = QStringLiteral("收　據");
    p.facts = {labelled(QStringLiteral("單據編號"), receipt.payment == 0 ? QString::number(receipt.serial)
                                                                    : QStringLiteral("%1（第 %2 次收款）").arg(receipt.serial).arg(receipt.payment)),
               labelled(QStringLiteral("收款日期"), receipt.paidOn)};
    p.heading = &receipt.heading;
    p.columns = itemColumns(QStringLiteral("已收金額"), innerWidth(sheet), QStringLiteral("銷帳日期"));
    for (const BillItem& item : receipt.items)
        p.rows.push_back(itemCells(item, item.paid) << item.settledOn);
    p.footer = {labelled(QStringLiteral("收款金額"), dollars(receipt.amount())),
                labelled(QStringLiteral("繳款方式"), receipt.method),
                labelled(QStringLiteral("收款人"), receipt.collector)};
    if (!receipt.cheque.isEmpty() || !receipt.account.isEmpty())
        p.footer << labelled(QStringLiteral("支票號碼"), receipt.cheque)
                 << labelled(QStringLiteral("支票帳號"), receipt.account);
    return drawPaper(sheet, p);
}

int drawArrearsNotice(Sheet& sheet, const ArrearsNotice& notice) {
    PaperShape p;
    p.community = notice.heading.community;
    p.title = QStringLiteral("催繳通知");
    p.facts = {labelled(QStringLiteral("計至"), notice.asOf.text()),
               labelled(QStringLiteral("欠繳月數"), QString::number(notice.months.size()))};
    p.heading = &notice.heading;
    const double inner = innerWidth(sheet);
    p.columns = {{QStringLiteral("項次"), 20, Qt::AlignHCenter},
                 {QStringLiteral("年月"), 50, Qt::AlignHCenter},
                 {QStringLiteral("未繳金額"), 50, Qt::AlignRight},
                 {QString(), inner - 120, Qt::AlignLeft}};
    int n = 0;
    for (const MonthOwed& m : notice.months)
        p.rows.push_back({QString::number(++n), m.month.text(), moneyText(m.amount)});
    p.footer = {labelled(QStringLiteral("未繳合計"), dollars(notice.total()))};
    p.note = QStringLiteral("以上費用尚未繳納，請儘速至管理中心繳納；如已繳納，請勿理會本通知。");
    return drawPaper(sheet, p);
}

}  // namespace printing
