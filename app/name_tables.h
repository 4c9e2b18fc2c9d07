#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <vector>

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

/// A name list as the model of its combo box: a row per name, shown as its
/// caption (NameRowLabel: rows that read alike and empty rows carry their
/// number), and matched by that caption. Unlike a combo box's own model it
/// keeps no item per row, and a caption is made when its row is shown.
class NameListModel : public QAbstractListModel {
public:
    NameListModel(QStringList rows, QObject* pParent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_rows;
    /// Whether another row reads the same, per row.
    std::vector<bool> m_alike;
};

/// The rows of a skill list built into the core ("skills.txt",
/// "skill_tabs.txt", "times_of_day.txt"), for the attribute window; empty
/// for another name.
QStringList LoadSkillList(const QString& strFileName);

}  // namespace relicsmith
