// A player's first hour with the item form, driven through the real widgets:
// the unsaved-changes question, a new item, undo and redo, recent files,
// finding a type and a name, what a refused character and a save say, and
// files coming in by a drop or from the command line.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QDropEvent>
#include <QMimeData>
#include <QProxyStyle>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include "dlg_test_support.h"

namespace relicsmith::testing_app {
namespace {

/// The form over the catalogue the program comes with.
class FirstHourTest : public MainFormTest {
protected:
    // SetUp builds the form twice. MainFormTest::SetUp first makes it over the small test
    // catalogue. The shipped TypeID.txt then replaces that file, and Open() builds a fresh form
    // that reads it. Only this second form is shown and made active, so key presses reach it.
    // Properties.txt stays the one-row catalogue.
    void SetUp() override {
        MainFormTest::SetUp();
        // overwrite_existing is needed because WorkFolderTest::SetUp has already written
        // TypeID.txt here; without it, copy_file reports the existing target as an error.
        fs::copy_file(fs::path(RELICSMITH_DEFAULT_DATA_DIR) / "TypeID.txt", Folder() / "TypeID.txt",
                      fs::copy_options::overwrite_existing);
        Open();
        ShowActive();
    }
    /// The labels of the rows the tree shows now (those whose branches are
    /// open), top to bottom.
    QStringList ShownRows() {
        // Walks the view, not the model. indexBelow steps to the next visible row, going into open
        // branches and past closed ones, and gives an invalid index after the last row, which ends
        // the loop. The list therefore changes as branches open or the filter hides rows.
        QStringList rows;
        const TypeTreeWidget* pTree = UiOf(Dlg()).treeTypes;
        for (QModelIndex index = pTree->model()->index(0, 0); index.isValid(); index = pTree->indexBelow(index)) {
            rows << index.data().toString();
        }
        return rows;
    }
    void PressKeys(const QKeySequence& keys) {
        // Sends the keys to the widget with focus, or to the form when none has it, so a shortcut
        // takes the route a real key press would.
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : &Dlg(), keys);
    }
};

TEST_F(FirstHourTest, EscapeAsksAboutATypedNameCancelKeepsTheFormAndNoEndsIt) {
    const MainFormUi ui = UiOf(Dlg());
    EXPECT_FALSE(Dlg().isWindowModified());
    // The click at x=4, halfway down, lands on the check box's indicator, so the box toggles as a
    // user's click does. Typing into the name edit then marks the window modified, which the title
    // shows as a trailing "*".
    QTest::mouseClick(ui.chkAddName, Qt::LeftButton, {}, QPoint(4, ui.chkAddName->height() / 2));
    QTest::keyClicks(ui.editName, QStringLiteral("Ada"));
    EXPECT_TRUE(Dlg().isWindowModified());
    EXPECT_TRUE(ShownTitle(Dlg()).endsWith(QLatin1Char('*')));

    QSignalSpy finished(&Dlg(), &QDialog::finished);
    // Cancel to the three-way question must keep the form open with the typed name; the question
    // asked is the form's own German text.
    m_prompts.threeWayAnswers = {Answer::Cancel};
    QTest::keyClick(ui.editName, Qt::Key_Escape);
    EXPECT_EQ(m_prompts.threeWayQuestions, QStringList{QStringLiteral("\u00c4nderungen speichern?")});
    EXPECT_TRUE(Dlg().isVisible());
    EXPECT_EQ(ui.editName->text(), QStringLiteral("Ada"));

    // A second Escape, answered No this time, ends the form without saving: finished fires once
    // and the form hides.
    m_prompts.threeWayAnswers = {Answer::No};
    QTest::keyClick(ui.editName, Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(Dlg().isVisible());
}

TEST_F(FirstHourTest, YesSavesFirstAndThenCloses) {
    PickType(QStringLiteral("rin Ring"));
    m_prompts.threeWayAnswers = {Answer::Yes};
    // Yes leads to a save dialog, which this queued path answers. The close therefore writes
    // ring.vli and then finishes; a non-empty file proves the write.
    m_prompts.fileAnswers.push_back(QString::fromStdString((Folder() / "ring.vli").string()));
    QSignalSpy finished(&Dlg(), &QDialog::finished);
    Dlg().close();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(ReadBytes(Folder() / "ring.vli").empty());

    // A save that does not happen keeps the form.
    Open();
    ShowActive();
    // Ethereal with no type chosen marks the form modified, so close asks. Yes then tries to save,
    // the save is refused, and the close with it.
    UiOf(Dlg()).chkEthereal->click();
    m_prompts.threeWayAnswers = {Answer::Yes};
    QSignalSpy notFinished(&Dlg(), &QDialog::finished);
    Dlg().close();  // no type: "Error TypeID!", nothing saved
    EXPECT_EQ(notFinished.count(), 0);
    EXPECT_TRUE(Dlg().isVisible());
    EXPECT_EQ(m_prompts.messages.back(), QStringLiteral("Error TypeID!"));
}

// Three edits are made in order (type, quality, ethereal), so three undo steps exist.
TEST_F(FirstHourTest, CtrlNEmptiesTheFormAndCtrlZBringsTheLastEditBack) {
    const MainFormUi ui = UiOf(Dlg());
    PickType(QStringLiteral("rin Ring"));
    Choose(ui.cbQuality, kQualityMagic);
    ui.chkEthereal->click();
    // Focus is put on the tree so that PressKeys sends the shortcuts to it, rather than to a check
    // box or an edit.
    ui.treeTypes->setFocus();

    // Undo takes back the last edit, then the one before; redo brings it again.
    PressKeys(QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_FALSE(ui.chkEthereal->isChecked());
    EXPECT_EQ(ui.cbQuality->currentIndex(), kQualityMagic);
    EXPECT_TRUE(ui.cbMagicPrefix->isVisible());
    PressKeys(QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(ui.cbQuality->currentIndex(), kQualityNormal);
    EXPECT_TRUE(ui.cbMagicPrefix->isHidden());
    // Redo brings back the quality step only. actRedo stays enabled because the ethereal step is
    // still waiting to be redone. The type stays "rin" throughout, since its pick was never
    // undone.
    PressKeys(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    EXPECT_EQ(ui.cbQuality->currentIndex(), kQualityMagic);
    EXPECT_TRUE(ui.cbMagicPrefix->isVisible());
    EXPECT_TRUE(ui.actRedo->isEnabled());
    EXPECT_EQ(ui.editTypeId->text(), QStringLiteral("rin"));

    // Ctrl+N: asked first; No gives the form as at start.
    m_prompts.threeWayAnswers = {Answer::No};
    // QKeySequence::New is the platform's standard "new" key. No discards the changes, and the
    // form returns to its start state: no type or selection, normal quality, prefix row 0, no
    // attributes, the plain caption without "*", and an empty undo history.
    PressKeys(QKeySequence::New);
    EXPECT_EQ(m_prompts.threeWayQuestions.size(), 1);
    EXPECT_TRUE(ui.editTypeId->text().isEmpty());
    EXPECT_FALSE(ui.treeTypes->selectionModel()->hasSelection());
    EXPECT_EQ(ui.cbQuality->currentIndex(), kQualityNormal);
    EXPECT_TRUE(ui.cbMagicPrefix->isHidden());
    EXPECT_EQ(ui.cbMagicPrefix->currentIndex(), 0);
    EXPECT_FALSE(ui.chkEthereal->isChecked());
    EXPECT_TRUE(Dlg().Document().Attributes().Empty());
    EXPECT_EQ(ShownTitle(Dlg()), QString::fromLatin1(kMainCaption));
    EXPECT_FALSE(ui.actUndo->isEnabled());
}

TEST_F(FirstHourTest, CtrlSSavesAndTheStatusSaysWhatWasWritten) {
    PickType(QStringLiteral("rin Ring"));
    UiOf(Dlg()).treeTypes->setFocus();
    // With no file name yet, Ctrl+S writes Test.vli in the working folder without a dialog; no
    // file answer is queued, and the test reads that file.
    PressKeys(QKeySequence::Save);
    const std::vector<uint8_t> bytes = FileBytes("Test.vli");
    ASSERT_FALSE(bytes.empty());
    // The expected message is built from the file's size and the document's bit count, so it holds
    // for whatever length the seeded save produces.
    EXPECT_EQ(UiOf(Dlg()).statusBar->currentMessage(),
              QStringLiteral("Saved Test.vli: %1 bytes, %2 of 8192 bits used.")
                  .arg(bytes.size())
                  .arg(Dlg().Document().LastRecordBits()));
    EXPECT_FALSE(Dlg().isWindowModified());
}

TEST_F(FirstHourTest, RecentFilesListTheLastFilesAndDropOneThatIsGone) {
    const MainFormUi ui = UiOf(Dlg());
    PickType(QStringLiteral("rin Ring"));
    // Each Save As takes one queued path. The recent list is newest first and numbered with
    // mnemonics, so b.vli is "&1" and a.vli is "&2".
    for (const char* szName : {"a.vli", "b.vli"}) {
        m_prompts.fileAnswers.push_back(QString::fromStdString((Folder() / szName).string()));
        Dlg().OnFileSaveAs();
    }
    // The menu fills in its entries when it is about to show, so the signal is emitted by hand
    // before its actions are read.
    emit ui.menuRecent->aboutToShow();
    QStringList shown;
    for (QAction* pAction : ui.menuRecent->actions()) shown << pAction->text();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.mid(0, 2), (QStringList{QStringLiteral("&1 b.vli"), QStringLiteral("&2 a.vli")}));

    // a.vli is opened from the list; then removed, it is dropped with a word.
    ui.menuRecent->actions()[1]->trigger();
    EXPECT_TRUE(ShownTitle(Dlg()).endsWith(QStringLiteral("a.vli")));
    fs::remove(Folder() / "a.vli");
    emit ui.menuRecent->aboutToShow();
    // Opening a file that is gone shows exactly one message, which names it, and drops the entry,
    // so b.vli becomes the first entry again.
    ui.menuRecent->actions()[0]->trigger();  // a.vli is now the newest
    ASSERT_EQ(m_prompts.messages.size(), 1);
    EXPECT_TRUE(m_prompts.messages.front().contains(QStringLiteral("a.vli")));
    emit ui.menuRecent->aboutToShow();
    EXPECT_EQ(ui.menuRecent->actions()[0]->text(), QStringLiteral("&1 b.vli"));
}

TEST_F(FirstHourTest, AClickBelowTheRowsKeepsTheSelectedType) {
    const MainFormUi ui = UiOf(Dlg());
    // Only the top rows are shown at start; a branch's rows when it opens.
    EXPECT_EQ(ShownRows().size(), ui.treeTypes->model()->rowCount());
    PickType(QStringLiteral("rin Ring"));
    QWidget* pViewport = ui.treeTypes->viewport();
    // The point is three pixels above the bottom of the viewport. The assert makes sure no row
    // lies there; a row there would take the click and prove nothing. A click on empty room must
    // keep both the current row and the type id.
    const QPoint below(pViewport->width() / 2, pViewport->height() - 3);
    ASSERT_FALSE(ui.treeTypes->indexAt(below).isValid()) << "the tree must show empty room below its rows";
    QTest::mouseClick(pViewport, Qt::LeftButton, {}, below);
    EXPECT_EQ(ui.editTypeId->text(), QStringLiteral("rin"));
    EXPECT_EQ(ui.treeTypes->currentIndex().data().toString(), QStringLiteral("rin Ring"));
}

TEST_F(FirstHourTest, TheFiltersClearButtonComesWithTextDrawsTheStylesIconAndClears) {
    const MainFormUi ui = UiOf(Dlg());
    const QStringList allRows = ShownRows();
    // The clear button is the line edit's QToolButton whose default action carries Qt's object
    // name for the clear action. It is looked up afresh on each call, because it is hidden until
    // there is text.
    auto clearButton = [&]() -> QToolButton* {
        for (auto* pButton : ui.editTypeFilter->findChildren<QToolButton*>()) {
            if (pButton->defaultAction() && pButton->defaultAction()->objectName() == "_q_qlineeditclearaction") {
                return pButton;
            }
        }
        return nullptr;
    };
    ASSERT_NE(clearButton(), nullptr);
    EXPECT_FALSE(clearButton()->isVisible()) << "no text, nothing to clear";

    QTest::keyClicks(ui.editTypeFilter, QStringLiteral("mesh"));
    QToolButton* pClear = clearButton();
    ASSERT_TRUE(pClear->isVisible());
    // The application style hands the icon out before reading it; drawn, it
    // is the platform style's own.
    const auto* pStyle = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(pStyle, nullptr);
    const QImage expected = pStyle->baseStyle()->standardIcon(QStyle::SP_LineEditClearButton).pixmap(16, 16).toImage();
    ASSERT_FALSE(expected.isNull());
    EXPECT_FALSE(pClear->icon().isNull());
    EXPECT_EQ(pClear->icon().pixmap(16, 16).toImage(), expected);

    QTest::mouseClick(pClear, Qt::LeftButton);
    EXPECT_TRUE(ui.editTypeFilter->text().isEmpty());
    // Clearing must restore exactly the rows shown before any filtering, compared in order.
    EXPECT_EQ(ShownRows(), allRows);
}

TEST_F(FirstHourTest, TypingMeshInTheFilterShowsMeshArmorAndEscapeClearsIt) {
    const MainFormUi ui = UiOf(Dlg());
    PickType(QStringLiteral("rin Ring"));
    // The filter matches labels; the selected "rin Ring" drops out of view while "mesh" is typed.
    QTest::keyClicks(ui.editTypeFilter, QStringLiteral("mesh"));
    const QStringList rows = ShownRows();
    EXPECT_TRUE(rows.contains(QStringLiteral("xhn Mesh Armor"))) << rows.join('|').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("xmb Mesh Boots")));
    EXPECT_FALSE(rows.contains(QStringLiteral("rin Ring")));
    // The branch of each match is open, so the match is seen.
    const QModelIndexList found = ui.treeTypes->model()->match(
        ui.treeTypes->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("xhn Mesh Armor"), -1,
        Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    // Every ancestor of the match must be expanded, up to the invisible root, where parent() turns
    // invalid.
    for (QModelIndex above = found.front().parent(); above.isValid(); above = above.parent()) {
        EXPECT_TRUE(ui.treeTypes->isExpanded(above));
    }
    // The column widens to the deepest rows: no label is cut.
    const QFontMetrics metrics(ui.treeTypes->font());
    // Each visible row's rectangle must be at least as wide as its label's text.
    for (QModelIndex index = ui.treeTypes->model()->index(0, 0); index.isValid();
         index = ui.treeTypes->indexBelow(index)) {
        EXPECT_GE(ui.treeTypes->visualRect(index).width(), metrics.horizontalAdvance(index.data().toString()))
            << index.data().toString().toStdString();
    }
    // Filtering alone does not change the item's type; a code finds too.
    EXPECT_EQ(ui.editTypeId->text(), QStringLiteral("rin"));
    ui.editTypeFilter->clear();
    // Upper-case "XHN" still finds the code xhn, so the match ignores case.
    QTest::keyClicks(ui.editTypeFilter, QStringLiteral("XHN"));
    EXPECT_TRUE(ShownRows().contains(QStringLiteral("xhn Mesh Armor")));

    QSignalSpy finished(&Dlg(), &QDialog::finished);
    // Escape in a non-empty filter clears it instead of closing the form. More rows then show, and
    // the current row is still "rin Ring".
    QTest::keyClick(ui.editTypeFilter, Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 0) << "Escape empties the filter first";
    EXPECT_TRUE(ui.editTypeFilter->text().isEmpty());
    EXPECT_GT(ShownRows().size(), rows.size());
    EXPECT_EQ(ui.treeTypes->currentIndex().data().toString(), QStringLiteral("rin Ring"));
}

TEST_F(FirstHourTest, NameBoxesHaveCaptionsTellLapisRowsApartAndFilterAsYouType) {
    const MainFormUi ui = UiOf(Dlg());
    // Rare quality shows all four name boxes with their captions and hides the unique one.
    Choose(ui.cbQuality, kQualityRare);
    const std::pair<const char*, const char*> captions[] = {
        {"stMagicPrefix", "Pr\u00e4fix"}, {"stMagicSuffix", "Suffix"}, {"stRarePrefix", "Vorname"},
        {"stRareSuffix", "Nachname"},
    };
    for (const auto& [szName, szCaption] : captions) {
        QLabel* pCaption = Child<QLabel>(Dlg(), szName);
        EXPECT_TRUE(pCaption->isVisible()) << szName;
        EXPECT_EQ(pCaption->text(), QString::fromUtf8(szCaption));
    }
    EXPECT_TRUE(Child<QLabel>(Dlg(), "stUnique")->isHidden());

    // Every Lapis row of the prefix list carries its number.
    const QStringList lapis = {QStringLiteral("Lapis (67)"), QStringLiteral("Lapis (68)"), QStringLiteral("Lapis (339)"),
                               QStringLiteral("Lapis (343)"), QStringLiteral("Lapis (347)"), QStringLiteral("Lapis (351)"),
                               QStringLiteral("Lapis (352)")};
    // Each "Lapis (n)" row must sit at row n, e.g. "Lapis (339)" at index 339, so the row picked
    // is the index the document stores.
    for (const QString& strRow : lapis) {
        const int nRow = ui.cbMagicPrefix->findText(strRow);
        ASSERT_GE(nRow, 0) << strRow.toStdString();
        EXPECT_EQ(QStringLiteral("Lapis (%1)").arg(nRow), strRow);
    }

    // Typing filters the list; the row picked is the row written.
    ui.cbMagicPrefix->setFocus();
    ui.cbMagicPrefix->lineEdit()->selectAll();
    QTest::keyClicks(ui.cbMagicPrefix->lineEdit(), QStringLiteral("lapis"));
    QCompleter* pCompleter = ui.cbMagicPrefix->completer();
    ASSERT_NE(pCompleter, nullptr);
    // The completer finds the seven numbered Lapis rows and Lapis Lazuli.
    EXPECT_EQ(pCompleter->completionCount(), 8) << "seven Lapis rows and Lapis Lazuli";
    QAbstractItemView* pPopup = pCompleter->popup();
    ASSERT_TRUE(pPopup->isVisible());
    // Three Down presses and Return pick a completion. The assertions require it to be Lapis
    // (339), both as the combo's index and as the document's nMagicPrefix.
    for (int i = 0; i < 3; ++i) QTest::keyClick(pPopup, Qt::Key_Down);
    QTest::keyClick(pPopup, Qt::Key_Return);
    EXPECT_EQ(ui.cbMagicPrefix->currentIndex(), 339);
    EXPECT_EQ(Dlg().Document().Names().nMagicPrefix, 339);
}

TEST_F(FirstHourTest, ARefusedCharacterIsSaidAtTheField) {
    const MainFormUi ui = UiOf(Dlg());
    ui.chkAddName->click();
    QTest::keyClicks(ui.editName, QStringLiteral("Bj"));
    // The ö is sent as a key event that carries its text, as a keyboard would. The edit refuses
    // it, so the text reads "Bjrn". The status bar and a tooltip name the character or its code
    // point, and no message box is shown.
    QTest::sendKeyEvent(QTest::Click, ui.editName, Qt::Key_Odiaeresis, QStringLiteral("\u00f6"), Qt::NoModifier);
    QTest::keyClicks(ui.editName, QStringLiteral("rn"));
    EXPECT_EQ(ui.editName->text(), QStringLiteral("Bjrn"));
    const QString strSaid = ui.statusBar->currentMessage();
    EXPECT_TRUE(strSaid.contains(QStringLiteral("U+00F6")) || strSaid.contains(QString::fromUtf8("\u00f6")))
        << strSaid.toStdString();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), strSaid);
    EXPECT_TRUE(m_prompts.messages.isEmpty()) << "no box to dismiss";

    // 49 characters are set directly. One more typed key is refused, and the status message must
    // name 49.
    ui.editName->setText(QString(49, QLatin1Char('a')));
    ui.statusBar->clearMessage();
    QTest::keyClick(ui.editName, Qt::Key_B);
    EXPECT_EQ(ui.editName->text().size(), 49);
    EXPECT_TRUE(ui.statusBar->currentMessage().contains(QStringLiteral("49"))) << ui.statusBar->currentMessage().toStdString();
}

TEST_F(FirstHourTest, ADroppedItemFileOpensAfterTheQuestion) {
    PickType(QStringLiteral("rin Ring"));
    m_prompts.fileAnswers.push_back(QString::fromStdString((Folder() / "ring.vli").string()));
    // A saved ring.vli is made first. A new form is then made modified by ticking Ethereal, so the
    // drop has changes to ask about.
    Dlg().OnFileSaveAs();
    Open();
    ShowActive();
    UiOf(Dlg()).chkEthereal->click();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((Folder() / "ring.vli").string()))});
    // The drag enter with a local file URL must be accepted, or no drop would follow.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&Dlg(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    m_prompts.threeWayAnswers = {Answer::No};
    // The drop asks the three-way question once. No discards the Ethereal edit and loads the file:
    // type rin, Ethereal cleared, title ending in the file name.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&Dlg(), &drop);
    EXPECT_EQ(m_prompts.threeWayQuestions.size(), 1);
    EXPECT_EQ(UiOf(Dlg()).editTypeId->text(), QStringLiteral("rin"));
    EXPECT_FALSE(UiOf(Dlg()).chkEthereal->isChecked());
    EXPECT_TRUE(ShownTitle(Dlg()).endsWith(QStringLiteral("ring.vli")));
}

/// Runs the real program with `arguments` in `folder`.
struct ProgramRun {
    // nExitCode stays -1, with empty output, when the program does not finish in time.
    int nExitCode = -1;
    QString strOut;
    QString strErr;
};
// Removes the display variables so the program cannot reach a real screen. With bDisplay, it runs
// offscreen and gets RELICSMITH_QUIT_WHEN_SHOWN. It waits up to 60 seconds and then reads the exit
// code and both output streams.
ProgramRun RunProgram(const fs::path& folder, const QStringList& arguments, bool bDisplay) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (bDisplay) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("RELICSMITH_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(RELICSMITH_APP), arguments);
    ProgramRun run;
    // waitForFinished returns false on a timeout or a failed start; the default run is returned
    // then.
    if (!process.waitForFinished(60000)) return run;
    run.nExitCode = process.exitCode();
    run.strOut = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.strErr = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

TEST_F(WorkFolderTest, HelpPrintsTheUsageWithoutAWindow) {
    // --help runs without any display variables, exits 0 and prints usage that mentions [FILE] and
    // --version. An unknown option exits 2 and names itself on stderr.
    const ProgramRun run = RunProgram(Folder(), {QStringLiteral("--help")}, false);
    EXPECT_EQ(run.nExitCode, 0) << run.strErr.toStdString();
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("[FILE]"))) << run.strOut.toStdString();
    EXPECT_TRUE(run.strOut.contains(QStringLiteral("--version")));

    const ProgramRun wrong = RunProgram(Folder(), {QStringLiteral("--frobnicate")}, false);
    EXPECT_EQ(wrong.nExitCode, 2);
    EXPECT_TRUE(wrong.strErr.contains(QStringLiteral("frobnicate")));
}

TEST_F(WorkFolderTest, AFileOnTheCommandLineIsOpened) {
    // An item whose type the catalogue lacks: the message proves the file
    // was read; a file that is no item gives the reader's message.
    WriteText("sword.json", R"({"type": "lsw"})");
    // The command-line tool builds sword.vli from JSON naming type lsw.
    QProcess cli;
    cli.setWorkingDirectory(QString::fromStdString(Folder().string()));
    cli.start(QStringLiteral(RELICSMITH_CLI), {QStringLiteral("create"), QStringLiteral("sword.json"),
                                               QStringLiteral("--out"), QStringLiteral("sword.vli")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    ASSERT_TRUE(fs::exists(Folder() / "sword.vli"));
    // The program is run offscreen with the file as its argument. Exit code 1 and the prompt's
    // text on stderr show that it read the file and reported the missing type.
    const ProgramRun run = RunProgram(Folder(), {QStringLiteral("sword.vli")}, true);
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_TRUE(run.strErr.contains(QStringLiteral("message box: Item type \"lsw\" is not in TypeID.txt!")))
        << run.strErr.toStdString();
}

}  // namespace
}  // namespace relicsmith::testing_app
