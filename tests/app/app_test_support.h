#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "prompts.h"
#include "temp_folder.h"

namespace relicsmith::testing_app {

namespace fs = std::filesystem;

/// Answers the windows' prompts from a script and records what they asked.
class ScriptedPrompts : public Prompts {
public:
    void ShowMessage(QWidget*, const QString& strText) override { messages.push_back(strText); }
    bool AskYesNo(QWidget*, const QString& strText) override {
        questions.push_back(strText);
        if (yesNoAnswers.empty()) return true;
        const bool bYes = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return bYes;
    }
    Answer AskYesNoCancel(QWidget*, const QString& strText) override {
        threeWayQuestions.push_back(strText);
        if (threeWayAnswers.empty()) return Answer::Cancel;
        const Answer answer = threeWayAnswers.front();
        threeWayAnswers.pop_front();
        return answer;
    }
    std::optional<QString> OpenFile(QWidget*, const FileDialogRequest& request) override {
        return AnswerFileDialog(request);
    }
    std::optional<QString> SaveFile(QWidget*, const FileDialogRequest& request) override {
        return AnswerFileDialog(request);
    }

    /// Messages shown, in order.
    QStringList messages;
    /// Yes/No questions asked, in order, and the answers to the next ones
    /// (Yes when none is left).
    QStringList questions;
    std::deque<bool> yesNoAnswers;
    /// Yes/No/Cancel questions asked, in order, and the answers to the next
    /// ones (Cancel when none is left).
    QStringList threeWayQuestions;
    std::deque<Answer> threeWayAnswers;
    /// File dialogs shown, in order.
    std::vector<FileDialogRequest> fileDialogs;
    /// Answers of the next file dialogs; nullopt cancels. No answer left cancels too.
    std::deque<std::optional<QString>> fileAnswers;

private:
    std::optional<QString> AnswerFileDialog(const FileDialogRequest& request) {
        fileDialogs.push_back(request);
        if (fileAnswers.empty()) return std::nullopt;
        const bool bChosen = fileAnswers.front().has_value();
        QString strPath = bChosen ? *fileAnswers.front() : QString();
        fileAnswers.pop_front();
        if (!bChosen) return std::nullopt;
        return strPath;
    }
};

/// A small catalogue with nested categories, entries and a category without
/// entries.
inline constexpr const char* kTypeCatalogue =
    "<Ringe & Amulette>\n"
    "{\n"
    "<Ringe>\n"
    "rin Ring\n"
    "<Amulette>\n"
    "amu Amulett\n"
    "}\n"
    "<Waffen>\n"
    "axe Axt\n"
    "hax Beil\n"
    "<Leer>\n";

/// A header and one data row.
inline constexpr const char* kPropertyCatalogue =
    "id\tcode\tname\tparams\tk1\tmin1\tbits1\tlabel1\tk2\tmin2\tbits2\tlabel2\tk3\tmin3\tbits3\tlabel3\t"
    "k4\tmin4\tbits4\tlabel4\ttemplate\n"
    "000000000\tstr\tStrength\t1\t0\t0\t8\tValue\t0\t0\t0\t\t0\t0\t0\t\t0\t0\t0\t\t+%d Strength\n";

inline std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// Runs each test in a fresh working folder holding the two catalogues (the
/// windows read them from the working folder), and removes it afterwards.
class WorkFolderTest : public testing::Test {
protected:
    void SetUp() override {
        m_previous = fs::current_path();
        m_folder.emplace("relicsmith-app");
        fs::current_path(m_folder->Path());
        WriteText("TypeID.txt", kTypeCatalogue);
        WriteText("Properties.txt", kPropertyCatalogue);
    }
    void TearDown() override {
        // Windows left open by a failed test must not outlive the folder.
        for (QWidget* pWindow : QApplication::topLevelWidgets()) pWindow->close();
        std::error_code error;
        fs::current_path(m_previous, error);
        m_folder.reset();
    }

    void WriteText(const std::string& strName, const std::string& strText) const {
        m_folder->WriteText(strName, strText);
    }
    const fs::path& Folder() const { return m_folder->Path(); }

private:
    fs::path m_previous;
    std::optional<testing_support::TempFolder> m_folder;
};

}  // namespace relicsmith::testing_app
