#pragma once
// The billing settings window hbillset ("收費設定"): the one row of billing_settings as a form,
// with 修改, 寫入 and 取消 and the mode label. Enter moves to the next field. 繳費期限日 (1 to 28
// or 月底) and 收承租車位租金 (是 or 否) are chosen from drop-downs. A value that does
// not fit (negative, not a number, too many decimals, a code that is not a whole number, two
// kinds with one code, a name over 40 bytes of Big5) is refused when stored, with a message
// naming the setting; the row stays open with what was typed.

#include <QDialog>

class QComboBox;
#include <memory>
#include <vector>

namespace engine {
class Dataset;
class Session;
}  // namespace engine

namespace ui {
class DBEdit;
class RecordToolbar;
}  // namespace ui

namespace payments {

class Thbillset : public QDialog {
    Q_OBJECT

public:
    // Adds the billing tables to a database made earlier, then opens the settings.
    explicit Thbillset(engine::Session& session, QWidget* parent = nullptr);
    ~Thbillset() override;

    engine::Dataset& settings() const { return *billing_settings; }
    // The edit field of a setting, by its field name ("rate_per_ping").
    ui::DBEdit* field(const QString& name) const;
    ui::RecordToolbar* toolbar() const { return toolbar_; }

    QComboBox* ComboDueDay = nullptr;
    QComboBox* ComboBillRent = nullptr;

    // --- handlers ---
    void ComboDueDayChange();
    void ComboBillRentChange();

private:
    void billingSettingsBeforePost();
    void writeField(const QString& field, const QString& value);

    std::unique_ptr<engine::Dataset> billing_settings;
    std::vector<ui::DBEdit*> fields_;
    ui::RecordToolbar* toolbar_ = nullptr;
};

}  // namespace payments
