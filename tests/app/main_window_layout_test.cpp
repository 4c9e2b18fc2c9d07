// The form's layout as a user sees it: nothing clipped, nothing on top of
// anything else, every control inside the window, in every quality's state.

#include <gtest/gtest.h>

#include "dlg_test_support.h"

namespace relicsmith::testing_app {
namespace {

class LayoutTest : public MainFormTest, public testing::WithParamInterface<int> {};

TEST_P(LayoutTest, ControlsFitTheWindowAndEachOther) {
    ShowActive();
    Choose(UiOf(Dlg()).cbQuality, GetParam());
    ExpectControlsFitAndDoNotOverlap(*UiOf(Dlg()).treeTypes->parentWidget(),
                                     "quality " + UiOf(Dlg()).cbQuality->currentText().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Qualities, LayoutTest, testing::Range(0, 8));

TEST_F(MainFormTest, TheWindowIsNotResizable) {
    ShowActive();
    EXPECT_EQ(Dlg().minimumSize(), Dlg().maximumSize());
    EXPECT_TRUE(Dlg().windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Dlg().windowFlags() & Qt::WindowMaximizeButtonHint);
}

}  // namespace
}  // namespace relicsmith::testing_app
