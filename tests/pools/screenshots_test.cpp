// Pictures of the four pool windows for a person to look at, on whatever database the alias 大樓
// reaches (for example one filled by `dalou-admin demo`). Runs only when DALOU_SHOT_DIR names
// the folder for the pictures:
//   DALOU_SHOT_DIR=/tmp/shots XDG_CONFIG_HOME=... XDG_DATA_HOME=... test_pools --gtest_filter='PoolScreenshots.*'
#include "data/tables.h"
#include "data/udatamodule1.h"
#include "engine/database.h"
#include "pools/uname3.h"
#include "pools/uname3select.h"
#include "pools/uname4.h"
#include "pools/uname4select.h"

#include <QDir>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

TEST(PoolScreenshots, AllFourWindows) {
    const QString dir = qEnvironmentVariable("DALOU_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set DALOU_SHOT_DIR to take the pictures";
    QDir().mkpath(dir);
    engine::Session session(engine::AliasTable::load(), data::schema());
    data::TDataModule1 dm(session);
    pools::Thname4select units(dm);
    pools::Thname3select spaces(dm);

    auto save = [&](QWidget& w, const QString& name) {
        w.show();
        EXPECT_TRUE(w.grab().save(dir + "/" + name + ".png"));
    };
    pools::Thname4 hname4(dm, nullptr);
    save(hname4, "uname4");
    pools::Thname3 hname3(dm);
    save(hname3, "uname3");
    units.openFor({3}, nullptr);
    save(units, "uname4select");
    spaces.openFor({1}, nullptr);
    spaces.findChild<QRadioButton*>("RadioButton3")->click();
    save(spaces, "uname3select_all");
}

}  // namespace
