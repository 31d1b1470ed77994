// Errors raised inside an event handler end at the event boundary: shown, or dropped when a
// rule refused on purpose, and never passed on to Qt's event loop.
#include "app/application.h"
#include "engine/error.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using testing_support::ScriptedDialogs;
using testing_support::ShownBox;

TEST(EventBoundary, CatchesEveryErrorAndShowsWhatTheOperatorShouldSee) {
    ScriptedDialogs dialogs;

    EXPECT_TRUE(app::deliverCatchingErrors([] { return true; }));
    EXPECT_FALSE(app::deliverCatchingErrors([] { return false; }));
    EXPECT_TRUE(dialogs.shown.empty());

    EXPECT_FALSE(app::deliverCatchingErrors([]() -> bool { engine::abort(); }));
    EXPECT_TRUE(dialogs.shown.empty()) << "a refusal has been explained already";

    EXPECT_FALSE(app::deliverCatchingErrors([]() -> bool {
        throw engine::Error(QStringLiteral("找不到資料表：house2.DB"));
    }));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, ShownBox::Error);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("找不到資料表：house2.DB"));

    EXPECT_FALSE(app::deliverCatchingErrors([]() -> bool { throw std::runtime_error("disk full"); }));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].kind, ShownBox::Error);
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("disk full"));
}

}  // namespace
