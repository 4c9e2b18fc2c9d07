// The program as a user runs it: the form runs until it is closed, and
// everything is typed.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTimer>

#include "dlg_test_support.h"
#include "encoding/item_record.h"
#include "app_style.h"
#include "relicsmith_version.h"

namespace relicsmith::testing_app {
namespace {

using ApplicationTest = WorkFolderTest;

struct ProgramRun {
    int nExitCode = -1;
    QString strOut;
    QString strErr;
};

/// Runs `program` in `workDir` unattended: offscreen, closing itself once its
/// form is painted and writing any message box to standard error.
ProgramRun RunUnattended(const fs::path& program, const fs::path& workDir, const QStringList& args = {},
                         const QProcessEnvironment& environment = [] {
                             QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                             env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
                             env.insert(QStringLiteral("RELICSMITH_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
                             return env;
                         }()) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(workDir.string()));
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program.string()), args);
    ProgramRun run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        run.strErr = process.errorString();
        return run;
    }
    run.nExitCode = process.exitCode();
    run.strOut = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.strErr = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

TEST_F(ApplicationTest, UserPicksATypeSavesSavesAsAndQuitsFromTheKeyboard) {
    constexpr uint32_t kSeed = 777;
    ScriptedPrompts prompts;
    const fs::path savedPath = Folder() / "Mein Ring.vli";
    prompts.fileAnswers.push_back(QString::fromStdString(savedPath.string()));

    InstallAppStyle();
    CRelicsmithDlg dlg(prompts);
    dlg.SetSeedSource([] { return kSeed; });
    bool bDriven = false;
    QTimer::singleShot(0, [&] {
        CRelicsmithDlg* pDlg = &dlg;
        ASSERT_TRUE(QTest::qWaitForWindowActive(pDlg));
        QWidget* pFocus = QApplication::focusWidget();
        ASSERT_EQ(pFocus, UiOf(*pDlg).treeTypes);
        // Down to the first category, open it, down to "Ringe", open it,
        // down to "rin Ring".
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down}) {
            QTest::keyClick(pFocus, key);
        }
        EXPECT_EQ(UiOf(*pDlg).editTypeId->text(), QStringLiteral("rin"));
        PickMenuItem(pDlg, 'D', 'S');
        PickMenuItem(pDlg, 'D', 'A');
        bDriven = true;
        PickExitFromTheKeyboard(pDlg);
    });

    dlg.exec();
    EXPECT_TRUE(bDriven);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(prompts.fileDialogs.size(), 1u);
    EXPECT_EQ(prompts.fileDialogs[0].strInitialName, QStringLiteral("Ring"));

    // Both saves pack the default form with the type "rin" and the same seed.
    ItemInputs inputs;
    inputs.form.m_strTypeId = "rin";
    RuntimeRandom rng;
    const PackResult pack = PackItemRecord(inputs, kSeed, rng);
    const std::vector<uint8_t> expected(pack.byRecord.begin(), pack.byRecord.begin() + pack.ByteCount());
    ASSERT_EQ(expected.size(), 21u);
    const std::vector<uint8_t> prefix = {0x4A, 0x4D, 0x10, 0x00, 0x80, 0x00, 0x64,
                                         0x00, 0x00, 0x22, 0x97, 0xE6, 0x06};
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), expected.begin()));
    EXPECT_EQ(ReadBytes(Folder() / "Test.vli"), expected);
    EXPECT_EQ(ReadBytes(savedPath), expected);
}

TEST_F(ApplicationTest, ProgramStartsInAFolderWithTheCataloguesAndEndsCleanly) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(Folder().string()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The program then closes its form once it has been painted, as for any
    // unattended start.
    environment.insert(QStringLiteral("RELICSMITH_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(RELICSMITH_APP), {});
    ASSERT_TRUE(process.waitForFinished(30000)) << process.errorString().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// Started from a menu the working folder is the home folder: the catalogues
// beside the program are found (the build puts them there).
TEST_F(ApplicationTest, ProgramStartedInAnEmptyFolderFindsTheCataloguesBesideIt) {
    fs::remove(Folder() / "TypeID.txt");
    fs::remove(Folder() / "Properties.txt");
    const ProgramRun run = RunUnattended(RELICSMITH_APP, Folder());
    EXPECT_EQ(run.nExitCode, 0);
    EXPECT_FALSE(run.strErr.contains(QStringLiteral("message box:"))) << run.strErr.toStdString();
}

// A copy of the program with no catalogue anywhere it looks reports both
// files, in the form's order, and an unattended start says it failed.
TEST_F(ApplicationTest, ProgramWithoutCataloguesReportsBothInOrder) {
    const fs::path bin = Folder() / "prefix" / "bin";
    const fs::path work = Folder() / "work";
    fs::create_directories(bin);
    fs::create_directories(work);
    fs::copy_file(RELICSMITH_APP, bin / "relicsmith");
    fs::permissions(bin / "relicsmith", fs::perms::owner_all, fs::perm_options::add);

    const ProgramRun run = RunUnattended(bin / "relicsmith", work);
    EXPECT_EQ(run.nExitCode, 1) << run.strErr.toStdString();
    const qsizetype nTypeId = run.strErr.indexOf(QStringLiteral("message box: Error Opening File!\nTypeID.txt\n"));
    const qsizetype nProperties = run.strErr.indexOf(QStringLiteral("message box: Cannot Open Att Src File!\n"));
    EXPECT_GE(nTypeId, 0) << run.strErr.toStdString();
    EXPECT_GT(nProperties, nTypeId) << run.strErr.toStdString();
}

// --version is answered before any window system is touched.
TEST_F(ApplicationTest, VersionNeedsNoDisplay) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const ProgramRun run = RunUnattended(RELICSMITH_APP, Folder(), {QStringLiteral("--version")}, environment);
    EXPECT_EQ(run.nExitCode, 0) << run.strErr.toStdString();
    EXPECT_EQ(run.strOut, QStringLiteral("relicsmith %1\n").arg(QLatin1String(kVersion)));
}

// The usage and the refusals of the command line, without a display: the
// program ends with their text before any window.
TEST_F(ApplicationTest, UsageAndRefusedCommandLinesNeedNoDisplay) {
    struct Case {
        QStringList args;
        int nExitCode;
        const char* szOut;  // how standard output starts; empty: nothing
        const char* szErr;  // how standard error starts; empty: nothing
    };
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, "Usage: ", ""},
        {{QStringLiteral("-h")}, 0, "Usage: ", ""},
        {{QStringLiteral("a.vli"), QStringLiteral("b.vli")}, 2, "", "relicsmith opens one file at a time.\nUsage: "},
        {{QStringLiteral("--bogus")}, 2, "", "Unknown option 'bogus'.\nUsage: "},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const Case& row : cases) {
        SCOPED_TRACE(row.args.join(QLatin1Char(' ')).toStdString());
        const ProgramRun run = RunUnattended(RELICSMITH_APP, Folder(), row.args, environment);
        EXPECT_EQ(run.nExitCode, row.nExitCode) << run.strErr.toStdString();
        for (const auto& [strGot, szExpected] : {std::pair{run.strOut, row.szOut}, std::pair{run.strErr, row.szErr}}) {
            if (*szExpected == '\0') {
                EXPECT_TRUE(strGot.isEmpty()) << strGot.toStdString();
            } else {
                EXPECT_TRUE(strGot.startsWith(QString::fromUtf8(szExpected))) << strGot.toStdString();
            }
        }
        // The usage names the file the program opens.
        EXPECT_TRUE((run.strOut + run.strErr).contains(QStringLiteral("[FILE]")));
    }
}

}  // namespace
}  // namespace relicsmith::testing_app
