/*
 * Turns a file of item descriptions, one JSON object per line, into one item file per description
 * inside an output folder. It works in three passes over the same entries. The first reads and
 * checks every line, and the second names every file from the template. Both passes collect their
 * messages in one ErrorList and stop the run before anything is written if either found a problem.
 * The third pass saves each entry through SaveItemFile with a seed derived from its line number,
 * stops at the first save that fails, and flushes the folder once at the end. A Progress line on
 * standard error follows the third pass when the batch is long and standard error is a terminal.
 */
#include "create_batch.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <io.h>
// Only Progress uses this, to ask whether a file descriptor is a terminal; the two branches wrap
// the platform's own call under one name.
#define RELICSMITH_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define RELICSMITH_ISATTY(fd) isatty(fd)
#endif

#include "catalogue/type_catalogue.h"
#include "catalogue_listing.h"
#include "description/item_batch.h"
#include "description/item_description.h"
#include "description/record_text.h"
#include "encoding/item_file.h"
#include "io/atomic_file.h"
#include "io/file_handle.h"
#include "io/file_reading.h"
#include "names/quality_rules.h"

namespace relicsmith::cli {

namespace {

namespace fs = std::filesystem;

/// A batch file holds at most this many bytes (each line at most
/// kDescriptionLimit): some 200,000 descriptions of a typical size.
constexpr uint64_t kBatchLimit = 64 * kMiB;
/// Malformed lines listed before the rest are only counted.
constexpr size_t kMostErrorsListed = 20;
/// Batches shorter than this finish before a progress line would help.
constexpr size_t kProgressFrom = 100;

/// One description of the batch, checked and named.
struct BatchEntry {
    // Line number in the batch file; it appears in every message about the entry, feeds {line} of
    // the name template and is mixed into the entry's seed.
    uint64_t nLine = 0;
    ItemDescription item;
    // Empty until the naming pass sets it to the output folder joined with the expanded template.
    fs::path out;
};

/// Messages of a batch that stops before writing, the first few listed.
class ErrorList {
public:
    // The count grows on every call but only the first kMostErrorsListed messages are printed; the
    // status kept is the worst seen so far. For example, 25 calls print 20 messages, and Finish
    // then adds "... and 5 more".
    void Add(int nStatus, const std::string& strMessage) {
        m_nStatus = WorseStatus(m_nStatus, nStatus);
        if (m_nCount++ < kMostErrorsListed) std::cerr << strMessage << '\n';
    }
    /// The status, with a closing line; kExitOk when nothing was added.
    int Finish() const {
        // Finish resets nothing. Reusing one ErrorList for both passes works only because the run
        // returns as soon as Finish reports anything, so the second pass always starts from a
        // count of zero.
        if (m_nCount > kMostErrorsListed) {
            std::cerr << "... and " << m_nCount - kMostErrorsListed << " more\n";
        }
        if (m_nCount > 0) std::cerr << "relicsmith-cli: nothing written\n";
        return m_nStatus;
    }

private:
    size_t m_nCount = 0;
    int m_nStatus = kExitOk;
};

/// The name the desktop tool proposes for an item: the quality's names,
/// then the type's name.
std::string ProposedName(const ItemDescription& item, const TypeCatalogue& types) {
    // The two parts are joined as they are, with no separator added here. Without a TypeID.txt
    // that loaded, TypeNameOf gets an empty catalogue.
    return ProposedNamePart(item.names) + TypeNameOf(types, item.form.m_strTypeId);
}

/// A name as the folder compares it: a folder that ignores case (as on
/// Windows and macOS) holds "Ring.vli" and "ring.vli" as one file.
std::string FoldedName(const std::string& strName) {
    // Each byte is lowered on its own, through unsigned char, because std::tolower needs a value
    // that fits unsigned char. A character of several UTF-8 bytes is therefore not folded as one
    // letter.
    std::string strFolded = strName;
    std::transform(strFolded.begin(), strFolded.end(), strFolded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return strFolded;
}

/// The files the batch reads, which it must never write over.
std::vector<fs::path> InputFiles(const BatchOptions& options, const CatalogueLocator& catalogues) {
    // The batch file, the two catalogue files as located, and each skill list both in every
    // catalogue folder and in its skills/ subfolder. Many of these may not exist; the naming pass
    // only matches against files that do.
    std::vector<fs::path> inputs{options.strItems};
    for (const char* szFile : {"Properties.txt", "TypeID.txt"}) inputs.push_back(catalogues.Locate(szFile));
    for (const fs::path& folder : catalogues.Folders()) {
        for (const char* szList : {"skills.txt", "skill_tabs.txt", "times_of_day.txt"}) {
            inputs.push_back(folder / "skills" / szList);
            inputs.push_back(folder / szList);
        }
    }
    return inputs;
}

/// A line on standard error that says how far a long batch has come, kept
/// to one line of a terminal and never written elsewhere.
class Progress {
public:
    explicit Progress(size_t nTotal)
        : m_nTotal(nTotal), m_bShown(nTotal >= kProgressFrom && RELICSMITH_ISATTY(2) != 0) {}
    ~Progress() {
        // Runs only if something was drawn. It overwrites the widest line drawn with spaces and
        // returns the cursor to the start, so the messages that follow begin on a clean line.
        if (m_bWritten) std::fprintf(stderr, "\r%*s\r", static_cast<int>(m_nWidth), "");
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Done(size_t nDone) {
        if (!m_bShown) return;
        const auto now = std::chrono::steady_clock::now();
        // Redraws at most once per 100 ms, but the first call and the call for the last file
        // (nDone equal to the total) always draw.
        if (m_bWritten && now - m_last < std::chrono::milliseconds(100) && nDone != m_nTotal) return;
        m_last = now;
        m_bWritten = true;
        // fprintf's count includes the leading carriage return. The widest count seen sets how
        // many spaces the destructor writes.
        const int nWidth = std::fprintf(stderr, "\rwriting %zu of %zu files", nDone, m_nTotal);
        if (nWidth > 0) m_nWidth = std::max(m_nWidth, static_cast<size_t>(nWidth));
        std::fflush(stderr);
    }

private:
    size_t m_nTotal;
    bool m_bShown;
    bool m_bWritten = false;
    size_t m_nWidth = 0;
    std::chrono::steady_clock::time_point m_last;
};

}  // namespace

int RunCreateBatch(const BatchOptions& options, const CommandContext& context) {
    // An empty --name-template falls back to kDefaultNameTemplate.
    const std::string strTemplate =
        options.strNameTemplate.empty() ? std::string(kDefaultNameTemplate) : options.strNameTemplate;
    // The template is checked before the batch file is opened, so a bad template fails with
    // kExitMalformed without reading anything.
    if (const std::string strError = NameTemplateError(strTemplate); !strError.empty()) {
        std::cerr << "--name-template: " << strError << '\n';
        return kExitMalformed;
    }
    const std::string strItemsName = PathText(options.strItems);
    std::error_code error;
    // The error_code form returns false for a missing path instead of throwing; ReadFileLimited
    // then reports that the file cannot be opened.
    if (fs::is_directory(options.strItems, error)) {
        std::cerr << strItemsName << ": cannot be read: it is a folder\n";
        return kExitMalformed;
    }
    // Reads at most kBatchLimit bytes and sets bTooLarge when the file holds more.
    const std::optional<FileBytes> file = ReadFileLimited(options.strItems, kBatchLimit);
    if (!file) {
        std::cerr << strItemsName << ": cannot open the file\n";
        return kExitMalformed;
    }
    if (file->bTooLarge) {
        std::cerr << TooLargeMessage(strItemsName, kBatchLimit) << '\n';
        return kExitMalformed;
    }

    // Every description is read and checked before anything is written.
    const CatalogueLocator catalogues = context.Catalogues(options.strCatalogueDir);
    // The view, and the lines split from it, point into file's bytes, which live until the
    // function returns.
    const std::string_view text(reinterpret_cast<const char*>(file->bytes.data()), file->bytes.size());
    std::vector<BatchEntry> entries;
    ErrorList errors;
    for (const BatchLine& line : SplitBatchLines(text)) {
        const std::string strWhere = strItemsName + ":" + std::to_string(line.nLine);
        // An over-long line is refused without being parsed; the rest of the batch is still
        // checked.
        if (line.text.size() > kDescriptionLimit) {
            errors.Add(kExitMalformed, TooLargeMessage(strWhere, kDescriptionLimit));
            continue;
        }
        BatchEntry entry;
        entry.nLine = line.nLine;
        entry.item = ParseItemDescriptionText(line.text, strWhere, catalogues);
        if (!entry.item.strError.empty()) {
            const std::string& strError = entry.item.strError;
            // The parser's message may already begin with the location. The prefix is added only
            // when it does not, so a location never appears twice.
            errors.Add(kExitMalformed, strError.starts_with(strWhere) ? strError : strWhere + ": " + strError);
            continue;
        }
        // A refusal from parsing comes first; otherwise the quality's own refusal is asked for.
        // Refusals give kExitFailed rather than kExitMalformed, and their newlines become spaces
        // so each message stays on one line.
        std::optional<std::string> refusal = entry.item.refusal;
        if (!refusal) refusal = QualityRefusal(entry.item.names.nQuality);
        if (refusal) {
            std::string strRefusal = *refusal;
            std::replace(strRefusal.begin(), strRefusal.end(), '\n', ' ');
            errors.Add(kExitFailed, strWhere + ": " + strRefusal);
            continue;
        }
        entries.push_back(std::move(entry));
    }
    // If any line failed, the worst status is returned and no file has been written.
    if (const int nStatus = errors.Finish(); nStatus != kExitOk) return nStatus;
    // A batch with no descriptions is not an error: it returns kExitOk after saying so.
    if (entries.empty()) {
        std::cerr << strItemsName << ": no item descriptions; nothing written\n";
        return kExitOk;
    }

    // Names: each from the template, none twice (case aside), none an input
    // or a folder.
    TypeCatalogue types;
    // TypeID.txt is loaded only when the template uses {name}. A failed load is only a note, and
    // whatever catalogue the load returned is still used.
    if (NameTemplateUsesName(strTemplate)) {
        TypeCatalogueLoad load = LoadTypeCatalogue(catalogues.Locate("TypeID.txt"));
        if (load.error) {
            std::cerr << "note: " << PrintableText(*load.error) << " ({name} holds the quality's names only)\n";
        }
        types = std::move(load.catalogue);
    }
    // The digit count of the last entry's line number becomes the width of {line}. For example, a
    // last line of 1234 gives 4.
    const int nLineDigits = static_cast<int>(std::to_string(entries.back().nLine).size());
    const fs::path outDir = options.strOutDir;
    const std::vector<fs::path> inputs = InputFiles(options, catalogues);
    // Maps each case-folded name to the line that took it first.
    std::map<std::string, uint64_t> namedBy;
    for (BatchEntry& entry : entries) {
        BatchNameFields fields;
        fields.nLine = entry.nLine;
        fields.nLineDigits = nLineDigits;
        fields.strType = entry.item.form.m_strTypeId;
        if (NameTemplateUsesName(strTemplate)) fields.strName = ProposedName(entry.item, types);
        const std::string strName = ExpandNameTemplate(strTemplate, fields);
        const std::string strWhere = strItemsName + ":" + std::to_string(entry.nLine);
        // Every naming check uses continue, so all entries are checked and every problem is
        // listed, not only the first.
        if (strName.empty()) {
            errors.Add(kExitMalformed, strWhere + ": the name template gives an empty file name");
            continue;
        }
        entry.out = outDir / strName;
        const auto [it, bNew] = namedBy.emplace(FoldedName(strName), entry.nLine);
        if (!bNew) {
            errors.Add(kExitMalformed, strWhere + ": " + PathText(entry.out) + " is also the file of line " +
                                           std::to_string(it->second) + " (a name template with {line} keeps them apart)");
            continue;
        }
        if (fs::is_directory(entry.out, error)) {
            errors.Add(kExitFailed, strWhere + ": " + PathText(entry.out) + " is a folder");
            continue;
        }
        // With an error_code, fs::equivalent returns false when either path does not exist, so
        // only an existing input can match. break keeps it to one message per entry.
        for (const fs::path& input : inputs) {
            if (fs::equivalent(entry.out, input, error)) {
                errors.Add(kExitFailed, strWhere + ": " + PathText(entry.out) + " is an input of the batch");
                break;
            }
        }
    }
    if (const int nStatus = errors.Finish(); nStatus != kExitOk) return nStatus;

    // With an empty outDir the files go to the names themselves, relative to the working folder. A
    // missing folder is created, and its parent is flushed so the new folder's entry is recorded
    // there.
    if (!outDir.empty() && !fs::is_directory(outDir, error)) {
        fs::create_directories(outDir, error);
        if (error) {
            std::cerr << PathText(outDir) << ": cannot create the folder: " << error.message() << "\nrelicsmith-cli: nothing written\n";
            return kExitFailed;
        }
        FlushFolder(outDir.parent_path());
    }

    // Each file through the one safe save; the folder is flushed once at
    // the end instead of after every file.
    const uint32_t nBatchSeed = options.nSeed.value_or(ClockSeed());
    int nStatus = kExitOk;
    size_t nWritten = 0;
    {
        // The block ends Progress's lifetime before the final flush and the summary message, so
        // its destructor clears the line first.
        Progress progress(entries.size());
        for (const BatchEntry& entry : entries) {
            SaveRequest request;
            request.inputs.form = entry.item.form;
            request.inputs.names = entry.item.names;
            // Unlike the single create, the attribute bits and span recording are not set here.
            request.inputs.pAttributes = entry.item.attributes.Head();
            request.strFileName = entry.out.string();
            request.nSeed = BatchItemSeed(nBatchSeed, entry.nLine);
            request.bInBatch = true;
            const SaveOutcome outcome = SaveItemFile(request);
            const std::string strWhere = strItemsName + ":" + std::to_string(entry.nLine) + ": " + PathText(entry.out);
            // Every message from the saver is printed with the line and file prefix, its newlines
            // made spaces.
            for (const std::string& strMessage : outcome.messages) {
                std::string strLine = strMessage;
                std::replace(strLine.begin(), strLine.end(), '\n', ' ');
                std::cerr << strWhere << ": " << strLine << '\n';
            }
            // The first failed save ends the batch. Files written before it stay in place.
            if (!outcome.bWritten) {
                nStatus = kExitFailed;
                break;
            }
            ++nWritten;
            // A save that was written but came with messages makes the status at least
            // kExitPartlyWritten.
            if (!outcome.messages.empty()) nStatus = WorseStatus(nStatus, kExitPartlyWritten);
            progress.Done(nWritten);
        }
    }
    // The folder is flushed once here, even when the loop stopped at a failure.
    FlushFolder(outDir);
    if (nWritten < entries.size()) {
        std::cerr << "relicsmith-cli: " << nWritten << " of " << entries.size() << " files written; stopped at the first that failed\n";
    }
    return nStatus;
}

}  // namespace relicsmith::cli
