#pragma once
// The print windows of the menu 帳務: hstatementprint ("列印月收支表": a month such as 115/01, or
// a year such as 115 for the 年度決算) and hcashreport ("列印收款日報": a day). Each previews the
// paper (Qt's preview, where it can be printed), saves it as a PDF, or saves its lines as CSV.

#include "printdata/paperruns.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace engine { class Database; class Session; }

namespace bookwindows {

enum class BooksPaper { Statement, CashReport };

class Thbooksprint : public QDialog {
    Q_OBJECT

public:
    Thbooksprint(engine::Session& session, BooksPaper paper, QWidget* parent = nullptr);
    ~Thbooksprint() override;

    void btnPreviewClick();
    void btnSavePdfClick();
    void btnSaveCsvClick();
    // What 存成 PDF… and 存成 CSV… write, to a path the test gives.
    bool savePdfTo(const QString& path);
    bool saveCsvTo(const QString& path);

    QLineEdit* EditPeriod = nullptr;  // month, year or day
    QPushButton* btnPreview = nullptr;
    QPushButton* btnSavePdf = nullptr;
    QPushButton* btnSaveCsv = nullptr;
    QPushButton* btnClose = nullptr;

private:
    // The paper for what is typed; nothing after a message.
    std::optional<printdata::PaperRun> makeRun();
    std::optional<QList<QStringList>> makeTable();

    engine::Database& db_;
    BooksPaper paper_;
};

}  // namespace bookwindows
