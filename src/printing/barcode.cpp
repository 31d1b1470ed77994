#include "printing/barcode.h"

#include <zint.h>

#include <memory>

namespace printing {

std::optional<Bars> code39(const QString& text, QString* why) {
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        if (why)
            *why = QStringLiteral("條碼程式庫無法使用");
        return std::nullopt;
    }
    symbol->symbology = BARCODE_CODE39;
    symbol->show_hrt = 0;  // the text is printed under the bars by the paper, in its own face
    symbol->height = 10;
    const QByteArray data = text.toLatin1();
    if (text.isEmpty() || QString::fromLatin1(data) != text ||
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector || symbol->width <= 0) {
        if (why)
            *why = QStringLiteral("「%1」無法做成條碼：%2").arg(text, QString::fromLatin1(symbol->errtxt));
        return std::nullopt;
    }
    // The vector's units are a fixed number per module; the bars are given in modules.
    const double perModule = symbol->vector->width / symbol->width;
    const double height = symbol->vector->height;
    Bars out;
    out.modules = symbol->width;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        out.bars.emplace_back(r->x / perModule, r->y / height, r->width / perModule, r->height / height);
    return out;
}

}  // namespace printing
