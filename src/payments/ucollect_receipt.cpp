// The collecting window's 列印收據: the receipt of the payment just taken, as a preview or
// straight on the printer, as the office has set it.

#include "payments/ucollect.h"

#include "payments/paperpreview.h"

#include "billing/papersettings.h"
#include "engine/error.h"
#include "printdata/demandruns.h"
#include "printdata/paperruns.h"
#include "printing/sheet.h"
#include "ui/dialogs.h"

#include <QPrinter>
#include <QPushButton>

namespace payments {

QPrinter& Thcollect::printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void Thcollect::btnPrintReceiptClick() {
    if (!lastPayment_ && lastUnitPayment_.isEmpty())
        return;
    std::optional<printdata::PaperRun> run;
    bool preview = true;
    try {
        preview = billing::readPaperSettings(db_).receiptPreview;
        if (lastPayment_)
            run = printdata::receiptRun(db_, lastPayment_->first, lastPayment_->second);
        else
            run = printdata::unitReceiptRun(db_, lastUnitPayment_);
    } catch (const engine::Error& e) {
        ui::dialogs().error(this, e.message());
        return;
    }
    if (preview) {
        PaperPreview(std::move(*run), this).exec();
        return;
    }
    try {
        printer().setDocName(run->title);
        printing::Sheet sheet(printer());
        run->draw(sheet);
        sheet.finish();
    } catch (const engine::Error& e) {
        ui::dialogs().error(this, e.message());
    }
}

}  // namespace payments
