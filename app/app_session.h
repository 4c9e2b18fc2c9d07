#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "catalogue/property_catalogue.h"
#include "catalogue/type_catalogue.h"
#include "document/item_document.h"
#include "name_tables.h"

namespace relicsmith {

class Prompts;

/// The files opened or saved last, newest first, kept between runs with
/// QSettings.
class RecentFiles {
public:
    static constexpr int kMaxFiles = 8;

    QStringList Files() const;
    /// Puts `strPath` first (once), dropping the oldest beyond eight.
    void Add(const QString& strPath);
    void Remove(const QString& strPath);

private:
    void Store(const QStringList& files);
};

/// One run of the desktop tool: the item document every window shows, the
/// catalogues and lists they read, the prompts they ask through, and the
/// files used recently. The windows observe the document; none of them owns
/// it or reaches into another for it.
class AppSession {
public:
    /// Reads the type catalogue (TypeID.txt, see CataloguePath); a failure
    /// is kept for the form to report when it opens.
    explicit AppSession(Prompts& prompts, NameTables names = LoadNameTables());
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    Prompts& GetPrompts() { return m_prompts; }
    ItemDocument& Document() { return m_document; }
    const ItemDocument& Document() const { return m_document; }
    const TypeCatalogue& Types() const { return m_types; }
    /// Why TypeID.txt could not be read, if it could not.
    const std::optional<std::string>& TypesError() const { return m_typesError; }
    const NameTables& Names() const { return m_names; }
    /// Properties.txt (see CataloguePath), read on first use and kept: the
    /// attribute window lists it and opened items find their rows in it.
    const PropertyCatalogue& Properties();
    RecentFiles& Recent() { return m_recent; }

    /// The selections a new item starts with: "Normal", and the first row of
    /// every name list (none in a list without rows).
    NameSelections StartNames() const;

    /// Where each save takes its seed from; the clock by default.
    void SetSeedSource(std::function<uint32_t()> seedSource) { m_seedSource = std::move(seedSource); }
    uint32_t NextSeed() const { return m_seedSource(); }

    /// Reads an item file for opening, without changing the document: its
    /// attributes matched to the rows of Properties() by the catalogue's
    /// index, its numbers as its type implies (TypeID.txt tells the types
    /// the built-in table does not know).
    ItemOpening ReadItem(const std::string& strFileName);
    /// Shows the opened record read with the numbers of `gates`, one of the
    /// other layouts it fits; the message when it cannot.
    std::optional<std::string> SwitchLayout(const RecordGates& gates);

private:
    Prompts& m_prompts;
    NameTables m_names;
    ItemDocument m_document;
    TypeCatalogue m_types;
    std::optional<PropertyCatalogue> m_properties;
    std::optional<std::string> m_typesError;
    RecentFiles m_recent;
    std::function<uint32_t()> m_seedSource;
};

}  // namespace relicsmith
