#include "catalogue/type_catalogue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "io/file_handle.h"
#include "io/pipe_ends.h"

namespace relicsmith {

namespace {

using NodeId = TypeCatalogue::NodeId;

// Stands for the root in the level table while the tree is read; the root's
// slot gets its number once the count of nodes is known.
constexpr NodeId kRoot = std::numeric_limits<NodeId>::max();

class LevelTable {
public:
    LevelTable() { m_levels[0] = kRoot; }

    // Input outside the table is placed by one rule: a parent index below 0
    // reads entry 0 (the root), one above 4 reads entry 4, and an entry that
    // was never set falls back to the nearest set entry below it (entry 0
    // always holds the root).
    NodeId Parent(int64_t nLevel) const {
        int64_t nRead = std::clamp<int64_t>(nLevel, 0, kLastLevel);
        while (!m_levels[static_cast<size_t>(nRead)]) --nRead;
        return *m_levels[static_cast<size_t>(nRead)];
    }

    // Only entries 1 to 4 are ever written; a node whose entry would lie
    // outside them is still added but remembered nowhere.
    void Remember(int64_t nLevel, NodeId nNode) {
        if (nLevel >= 1 && nLevel <= kLastLevel) m_levels[static_cast<size_t>(nLevel)] = nNode;
    }

private:
    static constexpr int64_t kLastLevel = 4;
    std::array<std::optional<NodeId>, kLastLevel + 1> m_levels;
};

uint32_t LineFeedsIn(std::string_view text) { return static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

std::string_view TypeCatalogue::Label(NodeId nNode) const {
    if (nNode >= NodeCount()) return {};
    return std::string_view(m_labels).substr(m_labelStart[nNode], m_labelStart[nNode + 1] - m_labelStart[nNode]);
}

std::span<const NodeId> TypeCatalogue::ChildrenOf(NodeId nSlot) const {
    if (static_cast<size_t>(nSlot) + 1 >= m_childStart.size()) return {};
    return std::span<const NodeId>(m_children).subspan(m_childStart[nSlot], m_childStart[nSlot + 1] - m_childStart[nSlot]);
}

std::optional<NodeId> TypeCatalogue::Parent(NodeId nNode) const {
    if (nNode >= m_parents.size() || m_parents[nNode] == RootSlot()) return std::nullopt;
    return m_parents[nNode];
}

std::string TypeCatalogue::TypeCodeOf(std::optional<NodeId> node) const {
    if (!node || *node >= NodeCount() || HasChildren(*node)) return {};
    return std::string(Label(*node).substr(0, 3));
}

std::optional<NodeId> TypeCatalogue::FindEntry(std::string_view strCode) const {
    // Depth first with an explicit stack: the tree is shallow, but a stack
    // of spans costs nothing either way.
    std::vector<std::span<const NodeId>> stack{Roots()};
    while (!stack.empty()) {
        std::span<const NodeId>& siblings = stack.back();
        if (siblings.empty()) {
            stack.pop_back();
            continue;
        }
        const NodeId nNode = siblings.front();
        siblings = siblings.subspan(1);
        if (!HasChildren(nNode)) {
            if (Label(nNode).substr(0, 3) == strCode) return nNode;
        } else {
            stack.push_back(Children(nNode));
        }
    }
    return std::nullopt;
}

namespace {

/// What an entry label lacks, if anything: the code is its first three
/// characters, the fourth a separator, the name the rest.
std::optional<std::string> EntryProblem(std::string_view label) {
    constexpr size_t kCodeLength = 3;
    constexpr size_t kQuoted = 40;
    const std::string strQuoted =
        '"' + std::string(label.substr(0, kQuoted)) + (label.size() > kQuoted ? "...\"" : "\"");
    if (label.size() < kCodeLength) return "the entry " + strQuoted + " has no three-character type code";
    if (label.size() <= kCodeLength + 1) return "the entry " + strQuoted + " has no name after its type code";
    return std::nullopt;
}

}  // namespace

TypeCatalogue ParseTypeCatalogue(std::string_view text) {
    TypeCatalogue catalogue;
    // Every node takes at least one character and one more to end it (but
    // the last), so this bounds the count and the tables never regrow.
    const size_t nMostNodes = text.size() / 2 + 1;
    std::vector<NodeId> parents;
    parents.reserve(nMostNodes);
    catalogue.m_labelStart.reserve(nMostNodes + 1);
    catalogue.m_labelStart.push_back(0);
    catalogue.m_labels.reserve(text.size());

    LevelTable levels;
    auto add = [&](int64_t nParentLevel, int64_t nOwnLevel, std::string_view label) {
        const auto nNode = static_cast<NodeId>(parents.size());
        parents.push_back(levels.Parent(nParentLevel));
        catalogue.m_labels += label;
        catalogue.m_labelStart.push_back(static_cast<uint32_t>(catalogue.m_labels.size()));
        levels.Remember(nOwnLevel, nNode);
    };

    // Wide enough that no file that fits in memory can overflow it.
    int64_t nLevel = 1;
    uint32_t nLine = 1;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i++];
        switch (c) {
        case '\n':
            ++nLine;
            break;
        case ' ':
        case '\t':
            break;
        case '<': {
            const size_t nEnd = text.find('>', i);
            const size_t nStop = nEnd == std::string_view::npos ? text.size() : nEnd;
            const std::string_view label = text.substr(i, nStop - i);
            if (HoldsControlCharacters(label, true)) {
                catalogue.m_notes.Add(nLine, kControlCharactersNote);
            } else {
                add(nLevel - 1, nLevel, label);
            }
            nLine += LineFeedsIn(label);
            i = nEnd == std::string_view::npos ? text.size() : nEnd + 1;
            break;
        }
        case '{':
            ++nLevel;
            break;
        case '}':
            --nLevel;
            break;
        default: {
            const size_t nStart = i - 1;
            const size_t nEnd = text.find('\n', i);
            const size_t nStop = nEnd == std::string_view::npos ? text.size() : nEnd;
            const std::string_view label = text.substr(nStart, nStop - nStart);
            if (HoldsControlCharacters(label)) {
                catalogue.m_notes.Add(nLine, kControlCharactersNote);
            } else {
                // Kept all the same: only the missing field is empty.
                if (const std::optional<std::string> problem = EntryProblem(label)) catalogue.m_notes.Add(nLine, *problem);
                add(nLevel, nLevel + 1, label);
            }
            if (nEnd != std::string_view::npos) ++nLine;
            i = nEnd == std::string_view::npos ? text.size() : nEnd + 1;
            break;
        }
        }
    }

    // Group the children by parent, keeping file order within each group.
    const size_t nNodes = parents.size();
    const NodeId nRootSlot = static_cast<NodeId>(nNodes);
    for (NodeId& nParent : parents) {
        if (nParent == kRoot) nParent = nRootSlot;
    }
    catalogue.m_childStart.assign(nNodes + 2, 0);
    for (const NodeId nParent : parents) ++catalogue.m_childStart[nParent + 1];
    for (size_t n = 1; n < catalogue.m_childStart.size(); ++n) catalogue.m_childStart[n] += catalogue.m_childStart[n - 1];
    catalogue.m_children.resize(nNodes);
    {
        std::vector<uint32_t> next(catalogue.m_childStart.begin(), catalogue.m_childStart.end() - 1);
        for (NodeId nNode = 0; nNode < nNodes; ++nNode) catalogue.m_children[next[parents[nNode]]++] = nNode;
    }
    // Kept for finding a node's parent; no shrinking to fit anywhere: the
    // unused ends of the tables were never touched and cost nothing, while
    // a copy would double their peak.
    catalogue.m_parents = std::move(parents);
    return catalogue;
}

TypeCatalogueLoad LoadTypeCatalogue(const std::filesystem::path& path) {
    const std::optional<TextFile> file = ReadTextFile(path, kTypeCatalogueLimit);
    if (!file) return {{}, std::string(kMsgTypeIdFileMissing)};
    const std::u8string strName = path.filename().u8string();
    if (file->bNoOtherEnd) return {{}, NoOtherEndMessage(std::string(strName.begin(), strName.end()))};
    if (file->bTooLarge) return {{}, TooLargeMessage(std::string(strName.begin(), strName.end()), kTypeCatalogueLimit)};
    return {ParseTypeCatalogue(file->text), std::nullopt};
}

std::string DisplayNameOf(std::string_view strLabel) {
    return strLabel.size() > 4 ? std::string(strLabel.substr(4)) : std::string();
}

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    if (part.size() > text.size()) return false;
    for (size_t i = 0; i + part.size() <= text.size(); ++i) {
        size_t j = 0;
        while (j < part.size() && LowerAscii(text[i + j]) == LowerAscii(part[j])) ++j;
        if (j == part.size()) return true;
    }
    return false;
}

// True when `nNode` or anything below it matches. Recursion is shallow: a
// node's parent always comes from the five-entry level table.
bool Search(const TypeCatalogue& catalogue, TypeCatalogue::NodeId nNode, std::string_view text, TypeSearch& search) {
    const bool bFound = ContainsIgnoringCase(catalogue.Label(nNode), text);
    if (bFound) search.matches.insert(nNode);
    bool bBelow = false;
    for (const TypeCatalogue::NodeId nChild : catalogue.Children(nNode)) bBelow = Search(catalogue, nChild, text, search) || bBelow;
    if (bBelow) search.paths.insert(nNode);
    return bFound || bBelow;
}

}  // namespace

TypeSearch SearchTypeCatalogue(const TypeCatalogue& catalogue, std::string_view text) {
    TypeSearch search;
    for (const TypeCatalogue::NodeId nRoot : catalogue.Roots()) Search(catalogue, nRoot, text, search);
    return search;
}

std::string TypeNameOf(const TypeCatalogue& types, std::string_view strTypeId) {
    const std::optional<TypeCatalogue::NodeId> node = types.FindEntry(strTypeId);
    return node ? DisplayNameOf(types.Label(*node)) : std::string();
}

}  // namespace relicsmith
