#pragma once
// The collection settings in 收費設定: the one row of billing_channels as a column of edit fields
// (the bank's corporate code, the account length and check digit, the stores' item and customer
// codes, the store limit and check letters) with a toolbar of its own. A value that does not
// fit is refused when stored, naming the setting; the row stays open with what was typed.

#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace engine {
class Database;
class Dataset;
}  // namespace engine

namespace ui {
class DBEdit;
class RecordToolbar;
}  // namespace ui

namespace payments {

class ChannelFields {
public:
    // Builds the column in `window` from `left`; the edits are appended to `fields` (tab order).
    ChannelFields(QWidget* window, engine::Database& db, int left, std::vector<ui::DBEdit*>& fields);
    ~ChannelFields();
    engine::Dataset& settings() const { return *billing_channels_; }
    ui::RecordToolbar* toolbar() const { return toolbar_; }
    int height() const { return height_; }

private:
    void beforePost();

    std::unique_ptr<engine::Dataset> billing_channels_;
    ui::RecordToolbar* toolbar_ = nullptr;
    int height_ = 0;
};

}  // namespace payments
