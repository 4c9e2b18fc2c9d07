#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>

namespace relicsmith {

/// The seven fixed lists of the main form, in the order they are stored.
enum class NameList : size_t {
    Quality,      ///< combo 1020
    LowQuality,   ///< combo 1024
    Unique,       ///< combo 1025
    MagicPrefix,  ///< combo 1026
    MagicSuffix,  ///< combo 1027
    RarePrefix,   ///< combo 1031
    RareSuffix,   ///< combo 1032
};
inline constexpr size_t kNameListCount = 7;

/// The rows of the seven lists. A row's index is the value an item record
/// holds; empty rows keep the rows after them in place.
struct NameTables {
    std::array<QStringList, kNameListCount> lists;

    const QStringList& operator[](NameList list) const { return lists[static_cast<size_t>(list)]; }
};

/// The file that holds a list: "quality.txt", "low_quality.txt", ...
QString NameListFileName(NameList list);

/// The rows of a list file (UTF-8): one row per line, an empty line an empty
/// row; the line feed after the last row is optional, and a carriage return
/// before a line feed is dropped.
QStringList SplitNameRows(const QByteArray& text);

/// Loads the seven lists from `strFolder` (by default the ones built into
/// the program). A list whose file is missing is empty.
NameTables LoadNameTables(const QString& strFolder = QStringLiteral(":/names"));

/// Makes the files built into the program (lists, icon) readable under
/// ":/"; called by everything that reads them.
void EnsureAppResources();

/// The rows of a skill list built into the program ("skills.txt",
/// "skill_tabs.txt", "times_of_day.txt"), for the attribute window.
QStringList LoadSkillList(const QString& strFileName);

}  // namespace relicsmith
