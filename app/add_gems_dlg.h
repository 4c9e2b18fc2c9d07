#pragma once

#include <QDialog>

#include "catalogue/property_catalogue.h"
#include "encoding/runtime_random.h"
#include "socketing/socketing_model.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace relicsmith {

class Prompts;

/// The top line of the socketing window.
inline constexpr const char* kSocketingNote = "Versichere dich das dein Item genug Sockel hat!";

/// The socketing window: loads a base item, appends, deletes and duplicates
/// gem files and saves the item followed by its gems. It is run modally; each
/// opening starts with no item, no gems and the caption "Gems hinzufügen".
class CAddGemsDlg : public QDialog {
    Q_OBJECT
public:
    /// `seams` and `rng` give the clock, the file access and the generator;
    /// the process's own by default.
    CAddGemsDlg(Prompts& prompts, QWidget* pParent, SocketingSeams seams = {}, RuntimeRandom& rng = ProcessRandom());
    ~CAddGemsDlg() override;

    /// The state the window shows.
    const SocketingModel& Model() const { return m_model; }

    /// The attribute catalogue that tells the loaded item's layout, so its
    /// sockets can be counted before saving; none reads the item without
    /// one. It must outlive the window.
    void SetCatalogue(const PropertyCatalogue* pCatalogue) { m_pCatalogue = pCatalogue; }

    // Handlers, in the order the window connects them.
    void OnOpenItem();
    void OnAddGem();
    void OnDeleteGem();
    void OnSaveItem();
    void OnDuplicateGem();
    void OnCloseButton();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void CreateControls();
    /// Starts afresh: no item, no gems, the window's own caption.
    void OnInitDialog();
    /// Shows the model's list and caption. The selection stays on its line
    /// when `bKeepSelection` is set and the line still exists.
    void ShowModel(bool bKeepSelection);
    /// Shows a refusal; true when the operation was done.
    bool Report(const SocketingResult& result);
    /// Shows why a chosen path is no file to load (a FIFO, a device, a
    /// folder); true when it was refused.
    bool RefuseUnlessFile(const QString& strPath);
    /// The selected line, -1 when none.
    int SelectedEntry() const;

    /// False when the gems outnumber the item's sockets and the user does
    /// not want to save them so.
    bool ConfirmGemsFitSockets();

    Prompts& m_prompts;
    const PropertyCatalogue* m_pCatalogue = nullptr;
    SocketingSeams m_seams;
    RuntimeRandom* m_pRandom;
    SocketingModel m_model;

    // Controls, in tab order.
    QPushButton* m_btnOpenItem = nullptr;
    QListWidget* m_listGems = nullptr;
    QPushButton* m_btnAddGem = nullptr;
    QPushButton* m_btnDeleteGem = nullptr;
    QPushButton* m_btnSaveItem = nullptr;
    QPushButton* m_btnClose = nullptr;
    QPushButton* m_btnDuplicateGem = nullptr;
    QLabel* m_stNote = nullptr;
};

}  // namespace relicsmith
