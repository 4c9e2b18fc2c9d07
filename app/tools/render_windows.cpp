// Renders the windows the README shows, on Qt's offscreen platform, into a
// folder: main_window.png (the item form), attribute_window.png,
// socketing_window.png and record_view.png. Each window is driven through its
// real widgets as a player would (typing, clicking, choosing from lists), over
// the catalogues given on the command line; the items the socketing window
// loads are saved from the form first.
//
// Usage: relicsmith_render_windows DATA-FOLDER OUTPUT-FOLDER
// Ends with status 1, naming what went wrong, when a control is missing, a
// window shows a message or a picture cannot be written.

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "add_gems_dlg.h"
#include "app_session.h"
#include "app_style.h"
#include "magic_attributes_dlg.h"
#include "prompts.h"
#include "record_view_dlg.h"
#include "relicsmith_dlg.h"

namespace relicsmith {
namespace {

namespace fs = std::filesystem;

/// Thrown when the windows are not as the pictures expect them.
struct RenderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Answers file dialogs from a queue; any message box or unexpected
/// question fails the run, since a picture taken past one would not show
/// what the README says it shows.
class RenderPrompts : public Prompts {
public:
    void ShowMessage(QWidget*, const QString& strText) override { Fail("message box", strText); }
    bool AskYesNo(QWidget*, const QString& strText) override {
        Fail("question", strText);
        return false;
    }
    Answer AskYesNoCancel(QWidget*, const QString& strText) override {
        Fail("question", strText);
        return Answer::Cancel;
    }
    std::optional<QString> OpenFile(QWidget*, const FileDialogRequest&) override { return NextFile(); }
    std::optional<QString> SaveFile(QWidget*, const FileDialogRequest&) override { return NextFile(); }

    /// The answer the next file dialog gets.
    void AnswerNextFileDialog(const QString& strPath) { m_files.push_back(strPath); }
    /// What a window said that it should not have, empty when nothing.
    const QString& Unexpected() const { return m_strUnexpected; }

private:
    void Fail(const char* szKind, const QString& strText) {
        if (m_strUnexpected.isEmpty()) m_strUnexpected = QStringLiteral("%1: %2").arg(QLatin1String(szKind), strText);
    }
    std::optional<QString> NextFile() {
        if (m_files.empty()) {
            Fail("file dialog", QStringLiteral("no answer prepared"));
            return std::nullopt;
        }
        QString strPath = m_files.front();
        m_files.pop_front();
        return strPath;
    }

    std::deque<QString> m_files;
    QString m_strUnexpected;
};

template <typename T>
T& Find(const QObject& owner, const char* szName) {
    T* pChild = owner.findChild<T*>(QLatin1String(szName));
    if (!pChild) throw RenderError(std::string("no control named ") + szName);
    return *pChild;
}

/// Waits for the lists, which lay out their rows and scroll bars on timers.
void Settle() { QTest::qWait(60); }

void TypeInto(QLineEdit& edit, const QString& strText) {
    edit.setFocus();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, strText);
}

/// Ticks a check box as a click would, unless it is ticked already.
void Tick(QCheckBox& box) {
    if (!box.isChecked()) box.click();
}

/// Chooses the row of a list whose text is `strText` or starts with it and
/// a row number ("Lapis (12)").
void Choose(QComboBox& combo, const QString& strText) {
    int nRow = combo.findText(strText, Qt::MatchExactly);
    if (nRow < 0) nRow = combo.findText(strText + QStringLiteral(" ("), Qt::MatchStartsWith);
    if (nRow < 0) throw RenderError(combo.objectName().toStdString() + " has no row " + strText.toStdString());
    combo.setCurrentIndex(nRow);
    emit combo.activated(nRow);
}

/// Finds a type by typing part of its name into the filter above the tree,
/// then clicks its row.
void PickType(CRelicsmithDlg& form, const QString& strFilter, const QString& strLabel) {
    TypeInto(Find<QLineEdit>(form, "editTypeFilter"), strFilter);
    auto& tree = Find<QTreeView>(form, "treeTypes");
    const QAbstractItemModel* pModel = tree.model();
    const QModelIndexList found =
        pModel->match(pModel->index(0, 0), Qt::DisplayRole, strLabel, 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) throw RenderError("the type tree shows no " + strLabel.toStdString());
    tree.scrollTo(found.front());
    Settle();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(found.front()).center());
    if (tree.currentIndex() != found.front()) throw RenderError("a click did not select " + strLabel.toStdString());
}

/// Picks a row of the attribute catalogue by its code, fills the inputs
/// and presses "Hinzufügen".
void AddAttribute(CMagicAttributesDlg& window, const char* szCode, std::initializer_list<const char*> values) {
    auto& catalogue = Find<QAbstractItemView>(window, "lvProperties");
    const QAbstractItemModel* pModel = catalogue.model();
    const QModelIndexList rows =
        pModel->match(pModel->index(0, 1), Qt::DisplayRole, QString::fromUtf8(szCode), 1, Qt::MatchExactly);
    if (rows.isEmpty()) throw RenderError(std::string("the attribute catalogue has no ") + szCode);
    catalogue.setCurrentIndex(rows.front().siblingAtColumn(0));
    const char* inputs[] = {"cbParam1", "cbParam2", "cbParam3"};
    size_t nInput = 0;
    for (const char* szValue : values) {
        auto& input = Find<QComboBox>(window, inputs[nInput++]);
        if (*szValue) input.setEditText(QString::fromUtf8(szValue));
    }
    QTest::mouseClick(&Find<QPushButton>(window, "btnAdd"), Qt::LeftButton);
}

void Save(QWidget& window, const QDir& folder, const char* szName) {
    const QImage image = window.grab().toImage();
    const QString strPath = folder.filePath(QLatin1String(szName));
    if (image.isNull() || !image.save(strPath)) throw RenderError("cannot write " + strPath.toStdString());
}

class Renderer {
public:
    Renderer(const QDir& out, RenderPrompts& prompts) : m_out(out), m_prompts(prompts) {}

    /// The form: a rare mesh armour found by name, with two sockets, its
    /// defence and durability, and the rare name "Doom cleaver".
    void ItemForm() {
        auto form = NewForm();
        PickType(*form, QStringLiteral("Mesh"), QStringLiteral("xhn Mesh Armor"));
        Tick(Find<QCheckBox>(*form, "chkSocketed"));
        TypeInto(Find<QLineEdit>(*form, "editSockets"), QStringLiteral("2"));
        Tick(Find<QCheckBox>(*form, "chkDefense"));
        TypeInto(Find<QLineEdit>(*form, "editDefense"), QStringLiteral("180"));
        Tick(Find<QCheckBox>(*form, "chkQuality"));
        Choose(Find<QComboBox>(*form, "cbQuality"), QStringLiteral("Rare"));
        Choose(Find<QComboBox>(*form, "cbRarePrefix"), QStringLiteral("Doom"));
        Choose(Find<QComboBox>(*form, "cbRareSuffix"), QStringLiteral("cleaver"));
        Choose(Find<QComboBox>(*form, "cbMagicPrefix"), QStringLiteral("Warrior's"));
        Choose(Find<QComboBox>(*form, "cbMagicSuffix"), QStringLiteral("Maiming"));
        // The focus back on the tree, and the filter's clear button faded in:
        // a blinking cursor or a fade half done would make each rendering
        // differ.
        Find<QTreeView>(*form, "treeTypes").setFocus();
        QTest::qWait(500);
        Save(*form, m_out, "main_window.png");
    }

    /// The attribute window over the form: three attributes added, the
    /// second one selected and its value changed to one beyond its range.
    void AttributeWindow() {
        auto form = NewForm();
        PickType(*form, QStringLiteral("Ring"), QStringLiteral("rin Ring"));
        QTest::mouseClick(&Find<QPushButton>(*form, "btnMagicAttributes"), Qt::LeftButton);
        auto& window = Find<CMagicAttributesDlg>(*form, "attributeWindow");
        AddAttribute(window, "str", {"15"});
        AddAttribute(window, "res-fire", {"30"});
        Find<QComboBox>(window, "cbTimeOfDay").setCurrentIndex(1);
        AddAttribute(window, "ac/time", {"", "20", "50"});
        Find<QListWidget>(window, "lbAttributes").setCurrentRow(1);
        Find<QComboBox>(window, "cbParam1").setEditText(QStringLiteral("500"));
        Settle();
        Save(window, m_out, "attribute_window.png");
    }

    /// The socketing window: a mesh armour with three sockets that holds a
    /// topaz from an earlier socketing, and a ruby and an amethyst appended;
    /// the armour and the gems are saved from the form first.
    void SocketingWindow() {
        auto form = NewForm();
        PickType(*form, QStringLiteral("Mesh"), QStringLiteral("xhn Mesh Armor"));
        Tick(Find<QCheckBox>(*form, "chkSocketed"));
        TypeInto(Find<QLineEdit>(*form, "editSockets"), QStringLiteral("3"));
        const QString strArmour = SaveAs(*form, "Mesh Armor.vli");
        const QString strTopaz = SaveGem(*form, QStringLiteral("Topaz"), QStringLiteral("gsy Topaz"), "Topaz.vli");
        const QString strRuby = SaveGem(*form, QStringLiteral("Ruby"), QStringLiteral("gsr Ruby"), "Ruby.vli");
        const QString strAmethyst =
            SaveGem(*form, QStringLiteral("Amethyst"), QStringLiteral("gsv Amethyst"), "Amethyst.vli");

        const QString strSocketed = QDir::current().absoluteFilePath(QStringLiteral("Mesh Armor with Topaz.vli"));
        {
            CAddGemsDlg first(m_prompts, form.get());
            first.show();
            Socket(first, strArmour, {strTopaz});
            m_prompts.AnswerNextFileDialog(strSocketed);
            QTest::mouseClick(&Find<QPushButton>(first, "btnSaveItem"), Qt::LeftButton);
            if (!QFileInfo::exists(strSocketed)) throw RenderError("the socketing window did not save");
        }
        CAddGemsDlg window(m_prompts, form.get());
        window.show();
        Socket(window, strSocketed, {strRuby, strAmethyst});
        Find<QListWidget>(window, "listGems").setCurrentRow(2);
        Settle();
        Save(window, m_out, "socketing_window.png");
    }

    /// The record view of a rare, ethereal ring with a personal name and
    /// three attributes, showing its content only, the rare first name
    /// selected and its bytes marked.
    void RecordView() {
        auto form = NewForm();
        PickType(*form, QStringLiteral("Ring"), QStringLiteral("rin Ring"));
        Tick(Find<QCheckBox>(*form, "chkEthereal"));
        Tick(Find<QCheckBox>(*form, "chkQuality"));
        Choose(Find<QComboBox>(*form, "cbQuality"), QStringLiteral("Rare"));
        Choose(Find<QComboBox>(*form, "cbRarePrefix"), QStringLiteral("Storm"));
        Choose(Find<QComboBox>(*form, "cbRareSuffix"), QStringLiteral("bite"));
        Tick(Find<QCheckBox>(*form, "chkAddName"));
        TypeInto(Find<QLineEdit>(*form, "editName"), QStringLiteral("Ada"));
        QTest::mouseClick(&Find<QPushButton>(*form, "btnMagicAttributes"), Qt::LeftButton);
        auto& attributes = Find<CMagicAttributesDlg>(*form, "attributeWindow");
        AddAttribute(attributes, "str", {"15"});
        AddAttribute(attributes, "dex", {"10"});
        AddAttribute(attributes, "vit", {"20"});
        attributes.hide();

        Find<QAction>(*form, "actShowRecord").trigger();
        auto& view = Find<CRecordViewDlg>(*form, "recordView");
        view.resize(view.sizeHint().expandedTo(QSize(560, 560)));
        Find<QCheckBox>(view, "chkContentOnly").click();
        auto& fields = Find<QTreeWidget>(view, "treeFields");
        const QList<QTreeWidgetItem*> rows = fields.findItems(QStringLiteral("Vorname"), Qt::MatchExactly, 2);
        if (rows.isEmpty()) throw RenderError("the record view has no row Vorname");
        fields.setCurrentItem(rows.front());
        fields.scrollToItem(rows.front(), QAbstractItemView::PositionAtCenter);
        Settle();
        Save(view, m_out, "record_view.png");
    }

private:
    std::unique_ptr<CRelicsmithDlg> NewForm() {
        m_pSession = std::make_unique<AppSession>(m_prompts);
        m_pSession->SetSeedSource([] { return 20240517u; });
        auto form = std::make_unique<CRelicsmithDlg>(*m_pSession);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) throw RenderError("the form did not show");
        return form;
    }

    QString SaveAs(CRelicsmithDlg& form, const char* szName) {
        const QString strPath = QDir::current().absoluteFilePath(QLatin1String(szName));
        m_prompts.AnswerNextFileDialog(strPath);
        Find<QAction>(form, "actFileSaveAs").trigger();
        if (!QFileInfo::exists(strPath)) throw RenderError(std::string("the form did not save ") + szName);
        return strPath;
    }

    /// Opens `strItem` in the socketing window and appends the gems.
    void Socket(CAddGemsDlg& window, const QString& strItem, std::initializer_list<QString> gems) {
        m_prompts.AnswerNextFileDialog(strItem);
        QTest::mouseClick(&Find<QPushButton>(window, "btnOpenItem"), Qt::LeftButton);
        for (const QString& strGem : gems) {
            m_prompts.AnswerNextFileDialog(strGem);
            QTest::mouseClick(&Find<QPushButton>(window, "btnAddGem"), Qt::LeftButton);
        }
    }

    QString SaveGem(CRelicsmithDlg& form, const QString& strFilter, const QString& strLabel, const char* szName) {
        Find<QAction>(form, "actFileNew").trigger();
        PickType(form, strFilter, strLabel);
        return SaveAs(form, szName);
    }

    QDir m_out;
    RenderPrompts& m_prompts;
    std::unique_ptr<AppSession> m_pSession;
};

int Run(const fs::path& dataFolder, const QDir& out) {
    // The windows read their catalogues from the working folder, and the
    // recent files go to settings of this run only.
    QTemporaryDir work(QDir::temp().filePath(QStringLiteral("items-XXXXXX")));
    if (!work.isValid()) throw RenderError("cannot make a working folder");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.filePath(QStringLiteral(".settings")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, work.filePath(QStringLiteral(".settings")));
    for (const char* szName : {"TypeID.txt", "Properties.txt"}) {
        std::error_code error;
        fs::copy_file(dataFolder / szName, fs::path(work.path().toStdString()) / szName, error);
        if (error) throw RenderError("cannot copy " + (dataFolder / szName).string() + ": " + error.message());
    }
    const QString strPrevious = QDir::currentPath();
    QDir::setCurrent(work.path());
    RenderPrompts prompts;
    Renderer renderer(out, prompts);
    renderer.ItemForm();
    renderer.AttributeWindow();
    renderer.SocketingWindow();
    renderer.RecordView();
    QDir::setCurrent(strPrevious);
    if (!prompts.Unexpected().isEmpty()) throw RenderError(prompts.Unexpected().toStdString());
    return 0;
}

}  // namespace
}  // namespace relicsmith

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA-FOLDER OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    relicsmith::InstallAppStyle();
    const QDir out(QString::fromLocal8Bit(argv[2]));
    try {
        if (!out.exists()) throw relicsmith::RenderError("no folder " + std::string(argv[2]));
        return relicsmith::Run(argv[1], out);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "render_windows: %s\n", error.what());
        return 1;
    }
}
