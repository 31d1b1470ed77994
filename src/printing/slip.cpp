#include "printing/slip.h"

#include "printing/barcode.h"
#include "printing/documents.h"
#include "printing/sheet.h"

namespace printing {
namespace {

constexpr double kRow = 4.5;   // as the stub's lines above it
constexpr double kBarHeight = 9;
constexpr double kBarText = 3.5;
constexpr double kQuiet = 10 * kBarModuleMm;  // the quiet zone each side of a barcode
constexpr double kPoints = 9;

}  // namespace

double paymentSlipHeight(const PaymentSlip& slip) {
    if (slip.empty())
        return 0;
    double h = 1 + kRow;  // the rule and the line of the account (or the stores' heading)
    if (!slip.barcodes.isEmpty())
        h += kBarHeight + kBarText + 1;
    else if (!slip.storeNote.isEmpty() && !slip.virtualAccount.isEmpty())
        h += kRow;
    return h;
}

void drawPaymentSlip(Sheet& s, const QRectF& box, const PaymentSlip& slip) {
    if (slip.empty())
        return;
    s.line(box.left(), box.top(), box.right(), box.top(), 0.2, Qt::DotLine);
    double y = box.top() + 1;
    const QString amount = moneyText(slip.amount) + QStringLiteral(" 元");
    const double half = box.width() / 2;
    if (!slip.barcodes.isEmpty())
        s.text(QRectF(box.left(), y, half, kRow), QStringLiteral("超商代收（應繳 %1）").arg(amount), kPoints, Qt::AlignLeft, true);
    else if (!slip.storeNote.isEmpty())
        s.text(QRectF(box.left(), y, slip.virtualAccount.isEmpty() ? box.width() : half, kRow), slip.storeNote, kPoints);
    if (!slip.virtualAccount.isEmpty())
        s.text(QRectF(box.left() + half, y, half, kRow),
               QStringLiteral("轉帳繳款虛擬帳號：%1").arg(slip.virtualAccount), kPoints, Qt::AlignRight, true);
    y += kRow;
    if (slip.barcodes.isEmpty()) {
        if (!slip.storeNote.isEmpty() && !slip.virtualAccount.isEmpty())
            s.text(QRectF(box.left() + half, y, half, kRow), QStringLiteral("（應繳 %1）").arg(amount), kPoints, Qt::AlignRight);
        return;
    }
    // The three side by side, the first at the left edge and the last at the right, each
    // with its quiet zones clear.
    std::vector<Bars> bars;
    double used = 0;
    for (const QString& text : slip.barcodes) {
        auto b = code39(text);
        if (!b)
            return;  // texts made by billing/storeslip are always Code 39
        used += b->modules * kBarModuleMm;
        bars.push_back(std::move(*b));
    }
    const double gap = bars.size() > 1 ? (box.width() - 2 * kQuiet - used) / double(bars.size() - 1) : 0;
    double x = box.left() + kQuiet;
    for (size_t i = 0; i < bars.size(); ++i) {
        const double width = bars[i].modules * kBarModuleMm;
        for (const QRectF& bar : bars[i].bars)
            s.fill(QRectF(x + bar.x() * kBarModuleMm, y + bar.y() * kBarHeight, bar.width() * kBarModuleMm,
                          bar.height() * kBarHeight));
        s.text(QRectF(x, y + kBarHeight, width, kBarText), slip.barcodes[qsizetype(i)], 8, Qt::AlignHCenter);
        x += width + gap;
    }
}

}  // namespace printing
