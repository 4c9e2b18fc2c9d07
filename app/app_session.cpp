/*
 * Keeps the recent-files list in QSettings and builds the AppSession that the windows share. The
 * constructor reads TypeID.txt, keeps any load error, and resets the document to the start names.
 * Properties.txt is opened on first use and kept. Item reading and layout switching both take that
 * catalogue's index together with the type catalogue.
 */
#include "app_session.h"

#include <QSettings>

#include "catalogue_paths.h"
#include "encoding/item_file.h"

namespace relicsmith {

namespace {

const QString kRecentKey = QStringLiteral("recentFiles");

// A fresh QSettings is built on each call with the same names, so every RecentFiles method reads
// and writes the same stored key.
QSettings Settings() { return QSettings(QStringLiteral("relicsmith"), QStringLiteral("relicsmith")); }

}  // namespace

QStringList RecentFiles::Files() const {
    QStringList files = Settings().value(kRecentKey).toStringList();
    // Empty entries are dropped and the list is cut to kMaxFiles; ten stored paths come back as
    // the first eight.
    files.removeAll(QString());
    while (files.size() > kMaxFiles) files.removeLast();
    return files;
}

void RecentFiles::Add(const QString& strPath) {
    QStringList files = Files();
    // Removing before prepending keeps a path in the list once: [a, b, c] with Add(b) becomes [b,
    // a, c].
    files.removeAll(strPath);
    files.prepend(strPath);
    Store(files);
}

void RecentFiles::Remove(const QString& strPath) {
    QStringList files = Files();
    files.removeAll(strPath);
    Store(files);
}

void RecentFiles::Store(const QStringList& files) {
    QSettings settings = Settings();
    // mid caps the stored list, so a ninth path pushes out the oldest one.
    settings.setValue(kRecentKey, files.mid(0, kMaxFiles));
}

AppSession::AppSession(Prompts& prompts, NameTables names)
    : m_prompts(prompts), m_names(std::move(names)), m_seedSource(&ClockSeed) {
    TypeCatalogueLoad load = LoadTypeCatalogue(CataloguePath("TypeID.txt"));
    m_types = std::move(load.catalogue);
    m_typesError = std::move(load.error);
    // Runs in the body, after m_names is initialised, because StartNames reads it.
    m_document.Reset(StartNames());
}

NameSelections AppSession::StartNames() const {
    // 0 selects a list's first row; -1 is used for a list without rows.
    auto first = [this](NameList list) { return m_names[list].isEmpty() ? -1 : 0; };
    NameSelections start;
    start.nQuality = kQualityNormal;
    start.nLowQuality = first(NameList::LowQuality);
    start.nMagicPrefix = first(NameList::MagicPrefix);
    start.nMagicSuffix = first(NameList::MagicSuffix);
    start.nRarePrefix = first(NameList::RarePrefix);
    start.nRareSuffix = first(NameList::RareSuffix);
    start.nUnique = first(NameList::Unique);
    start.nRareSuffixCount = static_cast<int32_t>(m_names[NameList::RareSuffix].size());
    return start;
}

const PropertyCatalogue& AppSession::Properties() {
    // Whatever Open returns is kept, even a catalogue that failed to open, so the file is read at
    // most once per session.
    if (!m_properties) m_properties = PropertyCatalogue::Open(CataloguePath("Properties.txt"));
    return *m_properties;
}

// The index of first rows is built once with the catalogue, not per item.
ItemOpening AppSession::ReadItem(const std::string& strFileName) {
    return ItemDocument::ReadForOpening(strFileName, AttributeIndex(Properties().Index()), &m_types);
}

std::optional<std::string> AppSession::SwitchLayout(const RecordGates& gates) {
    return m_document.SwitchLayout(gates, AttributeIndex(Properties().Index()), &m_types);
}

}  // namespace relicsmith
