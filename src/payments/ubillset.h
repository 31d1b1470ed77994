#pragma once
// The billing settings window hbillset ("收費設定"): the one row of billing_settings as a form,
// with 修改, 寫入 and 取消 and the mode label. Enter moves to the next field. 繳費期限日 (1 to 28
// or 月底) and 收承租車位租金 (是 or 否) are chosen from drop-downs. Beside them, with a toolbar
// of their own, what the papers say about paying (bank, account name and number, office hours,
// telephone), the arrears notice's days to pay and how 列印收據 prints (預覽 or 直接列印). A value that does
// not fit (negative, not a number, too many decimals, a code that is not a whole number, two
// kinds with one code, a name over 40 bytes of Big5) is refused when stored, with a message
// naming the setting; the row stays open with what was typed. A third column holds the
// collection settings (payments/channelfields.h).

#include <QDialog>

class QComboBox;
#include <memory>
#include <vector>

namespace engine {
class Database;
class Dataset;
class Session;
}  // namespace engine

namespace ui {
class DBEdit;
class RecordToolbar;
}  // namespace ui

namespace payments {

class ChannelFields;

class Thbillset : public QDialog {
    Q_OBJECT

public:
    // Adds the billing tables to a database made earlier, then opens the settings.
    explicit Thbillset(engine::Session& session, QWidget* parent = nullptr);
    ~Thbillset() override;

    engine::Dataset& settings() const { return *billing_settings; }
    engine::Dataset& paperSettings() const { return *billing_papers; }
    ui::RecordToolbar* paperToolbar() const { return toolbar2_; }
    // The collection settings (virtual accounts and the stores), a column of their own.
    ChannelFields& channels() const { return *channels_; }
    // The edit field of a setting, by its field name ("rate_per_ping").
    ui::DBEdit* field(const QString& name) const;
    ui::RecordToolbar* toolbar() const { return toolbar_; }

    QComboBox* ComboDueDay = nullptr;
    QComboBox* ComboBillRent = nullptr;
    QComboBox* ComboReceiptPrinting = nullptr;

    // --- handlers ---
    void ComboDueDayChange();
    void ComboBillRentChange();
    void ComboReceiptPrintingChange();

private:
    void billingSettingsBeforePost();
    void billingPapersBeforePost();
    // The paper settings' column, from `left`; returns its height.
    int buildPaperFields(engine::Database& db, int left);
    void writeField(const QString& field, const QString& value);

    std::unique_ptr<engine::Dataset> billing_settings;
    std::unique_ptr<engine::Dataset> billing_papers;
    ui::RecordToolbar* toolbar2_ = nullptr;
    std::unique_ptr<ChannelFields> channels_;
    std::vector<ui::DBEdit*> fields_;
    ui::RecordToolbar* toolbar_ = nullptr;
};

}  // namespace payments
