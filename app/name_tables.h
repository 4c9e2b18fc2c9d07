#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>

#include "names/name_lists.h"

namespace relicsmith {

/// The rows of the seven lists. A row's index is the value an item record
/// holds; empty rows keep the rows after them in place.
struct NameTables {
    std::array<QStringList, kNameListCount> lists;

    const QStringList& operator[](NameList list) const { return lists[static_cast<size_t>(list)]; }
};

/// The rows of a list file (UTF-8): one row per line, an empty line an empty
/// row; the line feed after the last row is optional, and a carriage return
/// before a line feed is dropped.
QStringList SplitNameRows(const QByteArray& text);

/// The seven lists built into the core library, or, with a folder, the list
/// files in that folder (a list whose file is missing is empty).
NameTables LoadNameTables(const QString& strFolder = QString());

/// The rows of a skill list built into the core ("skills.txt",
/// "skill_tabs.txt", "times_of_day.txt"), for the attribute window; empty
/// for another name.
QStringList LoadSkillList(const QString& strFileName);

}  // namespace relicsmith
