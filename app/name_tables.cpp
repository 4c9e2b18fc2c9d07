/*
 * Builds the seven name lists, either from rows built into the core library or by splitting list
 * files from a folder, and serves each list to a combo box through NameListModel. The model keeps
 * the rows as given and works out once which rows read alike, so captions for empty or repeated
 * rows are made only when a row is shown. LoadSkillList is a separate lookup of built-in skill
 * lists by file name.
 */
#include "name_tables.h"

#include <QFile>
#include <QHash>
#include <utility>

#include "names/name_lookup.h"

namespace relicsmith {

namespace {

QByteArray ReadAll(const QString& strPath) {
    QFile file(strPath);
    // A file that cannot be opened reads as no bytes, which SplitNameRows turns into an empty
    // list.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

QStringList SplitNameRows(const QByteArray& text) {
    QStringList rows;
    qsizetype nStart = 0;
    // Empty text gives no rows; "a\n\nb\n" gives "a", "", "b", because the loop stops once the
    // start passes the last line feed.
    while (nStart < text.size()) {
        qsizetype nEnd = text.indexOf('\n', nStart);
        const bool bLastLine = nEnd < 0;
        if (bLastLine) nEnd = text.size();
        qsizetype nLength = nEnd - nStart;
        // This also drops a carriage return ending a last line that has no line feed.
        if (nLength > 0 && text[nEnd - 1] == '\r') --nLength;
        rows.append(QString::fromUtf8(text.constData() + nStart, nLength));
        nStart = nEnd + 1;
    }
    return rows;
}

namespace {

QStringList ToStringList(std::span<const std::string_view> rows) {
    QStringList strings;
    strings.reserve(static_cast<qsizetype>(rows.size()));
    for (const std::string_view row : rows) strings.append(QString::fromUtf8(row.data(), static_cast<qsizetype>(row.size())));
    return strings;
}

}  // namespace

NameTables LoadNameTables(const QString& strFolder) {
    NameTables tables;
    for (size_t i = 0; i < kNameListCount; ++i) {
        const auto list = static_cast<NameList>(i);
        // An empty folder selects the built-in rows; otherwise each list's file is read from the
        // folder.
        tables.lists[i] = strFolder.isEmpty()
                              ? ToStringList(NameListRows(list))
                              : SplitNameRows(ReadAll(strFolder + QLatin1Char('/') + QString::fromLatin1(NameListFileName(list))));
    }
    return tables;
}

NameListModel::NameListModel(QStringList rows, QObject* pParent)
    : QAbstractListModel(pParent), m_rows(std::move(rows)), m_alike(static_cast<size_t>(m_rows.size())) {
    // Keys are views into m_rows, so they stay valid only while m_rows is left unchanged after
    // construction.
    QHash<QStringView, int> counts;
    counts.reserve(m_rows.size());
    for (const QString& strRow : m_rows) ++counts[strRow];
    // For rows {"Axt", "Schwert", "Axt"} this gives {true, false, true}.
    for (qsizetype i = 0; i < m_rows.size(); ++i) m_alike[static_cast<size_t>(i)] = counts.value(m_rows[i]) > 1;
}

int NameListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant NameListModel::data(const QModelIndex& index, int nRole) const {
    if (!index.isValid() || index.row() >= m_rows.size() || (nRole != Qt::DisplayRole && nRole != Qt::EditRole)) {
        return {};
    }
    const QString& strRow = m_rows[index.row()];
    const auto nRow = static_cast<size_t>(index.row());
    // Only a non-empty row with no twin is shown as its own text; every other row gets a
    // NameRowLabel caption that includes its number.
    if (!strRow.isEmpty() && !m_alike[nRow]) return strRow;
    return QString::fromStdString(NameRowLabel(strRow.toStdString(), nRow, m_alike[nRow]));
}

Qt::ItemFlags NameListModel::flags(const QModelIndex& index) const {
    // Rows can be selected but not edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QStringList LoadSkillList(const QString& strFileName) {
    // The name must match a built-in skill file name exactly, including letter case.
    for (size_t i = 0; i < kSkillListCount; ++i) {
        const auto list = static_cast<SkillList>(i);
        if (strFileName == QString::fromLatin1(SkillListFileName(list))) return ToStringList(SkillListRows(list));
    }
    return {};
}

}  // namespace relicsmith
