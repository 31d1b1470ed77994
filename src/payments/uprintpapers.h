#pragma once
// The window hprintpapers ("列印"), opened from the menu 收費 for one kind of paper: the month of
// the bills (and, to print one unit's only, its unit number), the serial number of the bill to
// give a receipt for, or the last month counted for arrears notices. 預覽 opens the print
// preview (print, zoom, page navigation, 另存 PDF…); 存成 PDF… writes the papers straight into a
// file, page by page, for a month of any size. A value that does not read, or nothing to print,
// is said in a message; the window stays open with what was typed. Escape does not close it.
// For the written demands (催告書, units owing two periods or more) the field is the demand's
// date; a demand is recorded for each unit once its papers are saved, or printed from the
// preview (asked when the preview closes).

#include "billing/followup.h"
#include "printdata/paperruns.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace engine { class Session; class Database; }

namespace payments {

enum class Paper { Bills, Receipt, Arrears, Demand };

class Thprintpapers : public QDialog {
    Q_OBJECT

public:
    Thprintpapers(engine::Session& session, Paper paper, QWidget* parent = nullptr);
    ~Thprintpapers() override;

    // --- handlers ---
    void btnPreviewClick();
    void btnSavePdfClick();
    // What 存成 PDF… does once the file is chosen. False after a message or an error box.
    bool saveTo(const QString& path);
    // The papers the fields ask for; nothing after a message saying what is wrong.
    std::optional<printdata::PaperRun> makeRun();

    QLineEdit* EditMonth = nullptr;   // bills and arrears
    QLineEdit* EditUnit = nullptr;    // bills
    QLineEdit* EditSerial = nullptr;  // receipt
    QLineEdit* EditPayment = nullptr; // receipt: the bill's payment (empty: all received)
    QPushButton* btnPreview = nullptr;
    QPushButton* btnSavePdf = nullptr;
    QPushButton* btnClose = nullptr;

private:
    // The demands of the last run made (催告書), recorded once printed.
    void recordDemands();

    engine::Database& db_;
    Paper paper_;
    std::vector<billing::Demand> demands_;
};

}  // namespace payments
