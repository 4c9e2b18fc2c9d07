// The form's layout as a user sees it: nothing clipped, nothing on top of
// anything else, every control inside the window. With RELICSMITH_RENDER_DIR
// set, the rendered form is saved there as main_window.png.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <cstdlib>

#include "dialog_units.h"
#include "dlg_test_support.h"

namespace relicsmith::testing_app {
namespace {

class LayoutTest : public MainFormTest, public testing::WithParamInterface<int> {
protected:
    /// The controls shown, in the client area's coordinates.
    std::vector<QWidget*> ShownControls() {
        std::vector<QWidget*> shown;
        QWidget* pClient = UiOf(Dlg()).treeTypes->parentWidget();
        for (QWidget* pWidget : pClient->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!pWidget->isHidden()) shown.push_back(pWidget);
        }
        return shown;
    }
};

TEST_P(LayoutTest, ControlsFitTheWindowAndEachOther) {
    ShowActive();
    Choose(UiOf(Dlg()).cbQuality, GetParam());
    QWidget* pClient = UiOf(Dlg()).treeTypes->parentWidget();
    const std::vector<QWidget*> shown = ShownControls();
    for (QWidget* pWidget : shown) {
        const std::string strName = pWidget->metaObject()->className() +
                                    (": " + pWidget->property("text").toString().toStdString());
        EXPECT_TRUE(pClient->rect().contains(pWidget->geometry())) << strName;
        // A caption wider than its control would be cut off.
        if (qobject_cast<QAbstractButton*>(pWidget) || qobject_cast<QLabel*>(pWidget)) {
            EXPECT_LE(pWidget->sizeHint().width(), pWidget->width()) << strName;
        }
        EXPECT_GE(pWidget->height(), pWidget->fontMetrics().height()) << strName;
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->metaObject()->className() << " " << shown[i]->property("text").toString().toStdString()
                << " overlaps " << shown[j]->metaObject()->className() << " "
                << shown[j]->property("text").toString().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Qualities, LayoutTest, testing::Range(0, 8));

TEST_F(MainFormTest, TheWindowIsNotResizable) {
    ShowActive();
    EXPECT_EQ(Dlg().minimumSize(), Dlg().maximumSize());
    EXPECT_TRUE(Dlg().windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Dlg().windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(MainFormTest, RendersTheForm) {
    // The picture shows the catalogue the program comes with, when there is one.
    const fs::path defaultTypes = fs::path(RELICSMITH_DEFAULT_DATA_DIR) / "TypeID.txt";
    if (fs::exists(defaultTypes)) {
        fs::copy_file(defaultTypes, Folder() / "TypeID.txt", fs::copy_options::overwrite_existing);
        Open();
    }
    ShowActive();
    TypeTreeWidget* pTree = UiOf(Dlg()).treeTypes;
    ASSERT_GT(pTree->model()->rowCount(), 0);
    // Open the first category down to its first entry and pick that.
    QModelIndex index = pTree->model()->index(0, 0);
    while (pTree->model()->rowCount(index) > 0) {
        pTree->expand(index);
        index = pTree->model()->index(0, 0, index);
    }
    pTree->setCurrentIndex(index);
    Choose(UiOf(Dlg()).cbQuality, kQualityRare);
    // A rare item named "Doom cleaver", with "Warrior's" and "Maiming" as its
    // first affixes.
    UiOf(Dlg()).cbRarePrefix->setCurrentIndex(8);
    UiOf(Dlg()).cbRareSuffix->setCurrentIndex(12);
    UiOf(Dlg()).cbMagicPrefix->setCurrentIndex(37);
    UiOf(Dlg()).cbMagicSuffix->setCurrentIndex(38);
    const QImage image = Dlg().grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), Dlg().size() * image.devicePixelRatio());
    if (const char* szFolder = std::getenv("RELICSMITH_RENDER_DIR")) {
        const QString strPath = QDir(QString::fromLocal8Bit(szFolder)).filePath(QStringLiteral("main_window.png"));
        EXPECT_TRUE(image.save(strPath)) << strPath.toStdString();
    }
}

}  // namespace
}  // namespace relicsmith::testing_app
