#include "name_tables.h"

#include <QFile>

namespace relicsmith {

namespace {

QByteArray ReadAll(const QString& strPath) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

QStringList SplitNameRows(const QByteArray& text) {
    QStringList rows;
    qsizetype nStart = 0;
    while (nStart < text.size()) {
        qsizetype nEnd = text.indexOf('\n', nStart);
        const bool bLastLine = nEnd < 0;
        if (bLastLine) nEnd = text.size();
        qsizetype nLength = nEnd - nStart;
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
        tables.lists[i] = strFolder.isEmpty()
                              ? ToStringList(NameListRows(list))
                              : SplitNameRows(ReadAll(strFolder + QLatin1Char('/') + QString::fromLatin1(NameListFileName(list))));
    }
    return tables;
}

QStringList LoadSkillList(const QString& strFileName) {
    for (size_t i = 0; i < kSkillListCount; ++i) {
        const auto list = static_cast<SkillList>(i);
        if (strFileName == QString::fromLatin1(SkillListFileName(list))) return ToStringList(SkillListRows(list));
    }
    return {};
}

}  // namespace relicsmith
