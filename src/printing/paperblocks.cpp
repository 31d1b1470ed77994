#include "printing/paperblocks.h"

#include "printing/paper.h"
#include "printing/sheet.h"
#include "printing/slip.h"

#include "calendar/money.h"

namespace printing {
namespace {

// The foot's lines (how to pay, the stub) are set closer than the items, so that with the slip
// a bill of several items still takes half a page.
constexpr double kRow = 4.5;
constexpr double kFootRow = 5.5;   // the receipt's foot keeps the items' spacing
constexpr double kPoints = 9;
constexpr double kReceiptPoints = 9.5;
constexpr double kCut = 4;         // the cut line and its words
constexpr double kSignWidth = 46;  // the box to sign in, or for the seal
constexpr double kSealHeight = 22;

QString dollars(qint64 amount) { return moneyText(amount) + QStringLiteral(" 元"); }

// "label：value" for the values given, joined by wide blanks.
QString joined(const std::vector<std::pair<QString, QString>>& parts) {
    QStringList out;
    for (const auto& [label, value] : parts)
        if (!value.isEmpty())
            out << labelled(label, value);
    return out.join(QStringLiteral("　"));
}

QString accountLine(const HowToPay& h) {
    return joined({{QStringLiteral("匯款銀行"), h.bank}, {QStringLiteral("戶名"), h.accountName},
                   {QStringLiteral("帳號"), h.accountNumber}});
}

QString officeLine(const HowToPay& h) {
    return joined({{QStringLiteral("管理中心辦公時間"), h.officeHours}, {QStringLiteral("電話"), h.telephone}});
}

void box(Sheet& s, const QRectF& r) {
    s.line(r.left(), r.top(), r.right(), r.top());
    s.line(r.left(), r.bottom(), r.right(), r.bottom());
    s.line(r.left(), r.top(), r.left(), r.bottom());
    s.line(r.right(), r.top(), r.right(), r.bottom());
}

}  // namespace

double howToPayHeight(const HowToPay& h) {
    if (h.empty())
        return 0;
    return 1 + kRow * ((accountLine(h).isEmpty() ? 0 : 1) + (officeLine(h).isEmpty() ? 0 : 1));
}

void drawHowToPay(Sheet& s, const QRectF& r, const HowToPay& h) {
    if (h.empty())
        return;
    const double label = s.widthOf(QStringLiteral("繳費方式："), kPoints, true) + 1;
    s.text(QRectF(r.left(), r.top() + 1, label, kRow), QStringLiteral("繳費方式："), kPoints, Qt::AlignLeft, true);
    double y = r.top() + 1;
    for (const QString& line : {accountLine(h), officeLine(h)}) {
        if (line.isEmpty())
            continue;
        s.text(QRectF(r.left() + label, y, r.width() - label, kRow), line, kPoints);
        y += kRow;
    }
}

double billStubHeight(const Bill& bill) { return kCut + 2 * kRow + 1 + paymentSlipHeight(bill.slip); }

void drawBillStub(Sheet& s, const QRectF& r, const Bill& bill) {
    // The cut line, with its words in a gap in the middle.
    const QString words = QStringLiteral("請沿虛線撕下　存根聯（繳費時交管理中心）");
    const double wordsWidth = s.widthOf(words, 8) + 4;
    const double mid = r.left() + r.width() / 2, y = r.top() + kCut / 2;
    s.line(r.left(), y, mid - wordsWidth / 2, y, 0.2, Qt::DashLine);
    s.line(mid + wordsWidth / 2, y, r.right(), y, 0.2, Qt::DashLine);
    s.text(QRectF(mid - wordsWidth / 2, r.top(), wordsWidth, kCut), words, 8, Qt::AlignHCenter);

    // Two rows of facts, the box to sign in beside them.
    const double top = r.top() + kCut;
    const double facts = r.width() - kSignWidth - 2;
    const double third = facts / 3;
    const QStringList rowA{labelled(QStringLiteral("戶號"), bill.heading.unitNumber),
                           labelled(QStringLiteral("繳費月份"), bill.month.text()),
                           labelled(QStringLiteral("本期應繳合計"), dollars(bill.amountDue()))};
    const QStringList rowB{labelled(QStringLiteral("單據編號"), QString::number(bill.serial)),
                           labelled(QStringLiteral("繳費期限"), bill.dueOn),
                           labelled(QStringLiteral("所有權人"), bill.heading.owner)};
    for (int c = 0; c < 3; ++c) {
        s.text(QRectF(r.left() + third * c, top, third - 2, kRow), rowA[c], kPoints, Qt::AlignLeft, c == 2);
        s.text(QRectF(r.left() + third * c, top + kRow, third - 2, kRow), rowB[c], kPoints);
    }
    const QRectF sign(r.right() - kSignWidth, top, kSignWidth, 2 * kRow);
    box(s, sign);
    s.text(QRectF(sign.left() + 1, sign.top(), 18, kRow), QStringLiteral("收款簽章"), 7.5);

    if (!bill.slip.empty())
        drawPaymentSlip(s, QRectF(r.left(), top + 2 * kRow + 1, r.width(), paymentSlipHeight(bill.slip)), bill.slip);
}

namespace {

// The payments that were part of more money handed over, each said in a line of its own.
QStringList handOverLines(const Receipt& receipt) {
    QStringList lines;
    for (const ReceiptPayment& p : receipt.payments)
        if (const QString t = p.handOverText(); !t.isEmpty())
            lines << t;
    return lines;
}

}  // namespace

double receiptFootHeight(const Receipt& receipt) {
    // The payments' titles and one row each, a line for each that was part of more money
    // handed over, the capital numerals, then the seal box beside the received-by line.
    return kFootRow * (1 + double(receipt.payments.size()) + double(handOverLines(receipt).size())) + 1 + kFootRow + 1 +
           kSealHeight;
}

void drawReceiptFoot(Sheet& s, const QRectF& r, const Receipt& receipt) {
    // Every payment: 次, 收款日期, 繳款方式, 收款人, 支票號碼, 支票帳號, 金額.
    const double widths[] = {10, 26, 18, 26, 26, 0, 28};
    double fixed = 0;
    for (double w : widths)
        fixed += w;
    const double rest = r.width() - fixed;
    const QStringList titles{QStringLiteral("次"),    QStringLiteral("收款日期"), QStringLiteral("繳款方式"),
                             QStringLiteral("收款人"), QStringLiteral("支票號碼"), QStringLiteral("支票帳號"),
                             QStringLiteral("收款金額")};
    const Qt::Alignment aligns[] = {Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft,
                                    Qt::AlignLeft,    Qt::AlignLeft,    Qt::AlignRight};
    auto row = [&](double y, const QStringList& cells, bool bold) {
        double x = r.left();
        for (int c = 0; c < 7; ++c) {
            const double w = widths[c] > 0 ? widths[c] : rest;
            s.text(QRectF(x + 1, y, w - 2, kFootRow), cells.value(c), kReceiptPoints, aligns[c], bold);
            x += w;
        }
    };
    double y = r.top();
    row(y, titles, true);
    s.line(r.left(), y + kFootRow, r.right(), y + kFootRow);
    y += kFootRow;
    for (const ReceiptPayment& p : receipt.payments) {
        row(y, {p.sequence > 0 ? QString::number(p.sequence) : QString(), p.paidOn, p.method, p.collector, p.cheque, p.account, moneyText(p.amount)}, false);
        y += kFootRow;
    }
    for (const QString& line : handOverLines(receipt)) {
        s.text(QRectF(r.left() + 1, y, r.width() - 2, kFootRow), line, kReceiptPoints);
        y += kFootRow;
    }
    s.line(r.left(), y, r.right(), y);
    y += 1;
    s.text(QRectF(r.left(), y, r.width(), kFootRow),
           labelled(QStringLiteral("收款金額（大寫）"), calendar::capitalAmount(receipt.received())) + QStringLiteral("　（")
               + dollars(receipt.received()) + QStringLiteral("）"),
           10, Qt::AlignLeft, true);
    y += kFootRow + 1;
    const QRectF seal(r.right() - kSignWidth, y, kSignWidth, kSealHeight);
    box(s, seal);
    s.text(QRectF(seal.left() + 1, seal.top(), kSignWidth - 2, kFootRow), QStringLiteral("管理中心印鑑"), 7.5);
    s.text(QRectF(r.left(), y + kSealHeight - kFootRow, r.width() - kSignWidth - 4, kFootRow),
           labelled(QStringLiteral("經手人"), QString()) + QStringLiteral("＿＿＿＿＿＿＿＿"), kReceiptPoints);
}

}  // namespace printing
