// The window tests run real widgets on Qt's offscreen platform unless the
// caller chose another one.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "list_drop_style.h"

int main(int argc, char* argv[]) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // The style the program installs before its first window.
    relicsmith::InstallListDropStyle();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
