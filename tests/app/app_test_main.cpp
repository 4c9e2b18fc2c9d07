// The window tests run real widgets on Qt's offscreen platform unless the
// caller chose another one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>

#include "app_style.h"

int main(int argc, char* argv[]) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Settings (the recent files) go to a folder of this run, never to the
    // user's own.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    // The style the program installs before its first window.
    relicsmith::InstallAppStyle();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
