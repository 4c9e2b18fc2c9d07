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
        QWidget* pClient = Dlg().m_treeTypes->parentWidget();
        for (QWidget* pWidget : pClient->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!pWidget->isHidden()) shown.push_back(pWidget);
        }
        return shown;
    }
};

TEST_P(LayoutTest, ControlsFitTheWindowAndEachOther) {
    ShowActive();
    Choose(Dlg().m_cbQuality, GetParam());
    QWidget* pClient = Dlg().m_treeTypes->parentWidget();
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

TEST_F(MainFormTest, ClientAreaIsTheDesignedSizeAndTheWindowIsNotResizable) {
    ShowActive();
    const DialogUnits units(Dlg().font());
    QWidget* pClient = Dlg().m_treeTypes->parentWidget();
    EXPECT_EQ(pClient->size(), units.Size(299, 213));
    EXPECT_EQ(Dlg().minimumSize(), Dlg().maximumSize());
    EXPECT_TRUE(Dlg().windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Dlg().windowFlags() & Qt::WindowMaximizeButtonHint);
    // A tree control placed at 5,5 sits 5 units in from the left.
    EXPECT_EQ(Dlg().m_treeTypes->geometry(), units.Rect(5, 5, 170, 142));
}

TEST_F(MainFormTest, RendersTheForm) {
    // The picture shows the catalogue the program comes with, when there is one.
    const fs::path defaultTypes = fs::path(RELICSMITH_DEFAULT_DATA_DIR) / "TypeID.txt";
    if (fs::exists(defaultTypes)) {
        fs::copy_file(defaultTypes, Folder() / "TypeID.txt", fs::copy_options::overwrite_existing);
        Open();
    }
    ShowActive();
    QTreeWidget* pTree = Dlg().m_treeTypes;
    ASSERT_GT(pTree->topLevelItemCount(), 0);
    // Open the first category down to its first entry and pick that.
    QTreeWidgetItem* pItem = pTree->topLevelItem(0);
    while (pItem->childCount() > 0) {
        pItem->setExpanded(true);
        pItem = pItem->child(0);
    }
    pTree->setCurrentItem(pItem);
    Choose(Dlg().m_cbQuality, kQualityRare);
    // A rare item named "Doom cleaver", with "Warrior's" and "Maiming" as its
    // first affixes.
    Dlg().m_cbRarePrefix->setCurrentIndex(8);
    Dlg().m_cbRareSuffix->setCurrentIndex(12);
    Dlg().m_cbMagicPrefix->setCurrentIndex(37);
    Dlg().m_cbMagicSuffix->setCurrentIndex(38);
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
