#pragma once
// The community-name window hname1 ("請輸入社區名稱"): one edit field on the community name
// (F001) of the data module's community table, with edit, store and cancel buttons and a close
// button. The table belongs to the data module and outlives the window, so closing neither
// stores nor drops a name being typed: it stays pending there, a new unit takes it as its
// community, and the next opening shows it still being edited.

#include <QDialog>

class QLabel;
class QToolButton;

namespace data {
class TDataModule1;
}
namespace ui {
class DBEdit;
class RecordToolbar;
}

namespace pickers {

class Thname1 : public QDialog {
    Q_OBJECT

public:
    explicit Thname1(data::TDataModule1& dataModule, QWidget* parent = nullptr);

    void sbclose1Click();

    // Every close ends here: what the field holds typed is written into the pending row first,
    // so that it is still there at the next opening. A value the table refuses keeps the
    // window open with the text in the field.
    void done(int result) override;

private:
    data::TDataModule1& dm_;
    QLabel* Label1 = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;
    ui::RecordToolbar* buttons_ = nullptr;  // sbedit 修改, sbpost 寫入, sbcancel 取消, sbclose1
    QToolButton* sbclose1 = nullptr;
};

}  // namespace pickers
