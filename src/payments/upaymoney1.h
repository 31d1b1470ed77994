#pragma once
// The receipts window hpaymoney1 ("繳款單據"): the items of all receipts (house11) in an
// editable grid on top, the receipts (house10) in a read-only grid below. Nothing relates the
// two grids; typing into the item grid is the only way the program changes either table.

#include <QDialog>
#include <memory>

namespace engine {
class Dataset;
class Query;
class Session;
}  // namespace engine

namespace ui {
class DBGrid;
}

namespace payments {

class Thpaymoney1 : public QDialog {
    Q_OBJECT

public:
    // Opens the views on the database 大樓. A table that cannot be opened is an engine::Error
    // thrown from here: the window is not created and the caller reports the error.
    explicit Thpaymoney1(engine::Session& session, QWidget* parent = nullptr);
    ~Thpaymoney1() override;

private:
    // The views, opened with the window and closed with it (an unstored item is dropped).
    std::unique_ptr<engine::Dataset> house11;   // the items, all rows in table order
    std::unique_ptr<engine::Query> Query1;      // "select * from house10;"
    std::unique_ptr<engine::Dataset> house10;   // a plain view of the receipts, shown nowhere

    ui::DBGrid* DBGrid1 = nullptr;  // items
    ui::DBGrid* DBGrid2 = nullptr;  // receipts
};

}  // namespace payments
