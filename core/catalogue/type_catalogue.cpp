#include "catalogue/type_catalogue.h"

#include <array>
#include <cstdint>

#include "io/file_handle.h"

namespace relicsmith {

namespace {

// A node of the level table: the path of child indexes from the root. Paths
// stay valid while the tree grows because nodes are only ever appended.
using NodePath = std::vector<size_t>;

class TreeBuilder {
public:
    TreeBuilder() { m_levels[0] = NodePath{}; }

    void AddCategory(int64_t nLevel, std::string strLabel) { Add(nLevel - 1, nLevel, std::move(strLabel)); }
    void AddEntry(int64_t nLevel, std::string strLabel) { Add(nLevel, nLevel + 1, std::move(strLabel)); }

    TypeCatalogue Finish() { return TypeCatalogue{std::move(m_root.children)}; }

private:
    static constexpr int64_t kLastLevel = 4;

    // Input outside the level table is placed by one rule: a parent index
    // below 0 reads entry 0 (the root), one above 4 reads entry 4, and an
    // entry that was never set falls back to the nearest set entry below it
    // (entry 0 always holds the root). Only entries 1 to 4 are ever written;
    // a node whose table entry would lie outside them, or on the root, is
    // still added but remembered nowhere.
    void Add(int64_t nParentLevel, int64_t nOwnLevel, std::string strLabel) {
        int64_t nRead = nParentLevel < 0 ? 0 : (nParentLevel > kLastLevel ? kLastLevel : nParentLevel);
        while (!m_levels[static_cast<size_t>(nRead)]) --nRead;
        NodePath path = *m_levels[static_cast<size_t>(nRead)];

        TypeNode* pParent = &m_root;
        for (const size_t nIndex : path) pParent = &pParent->children[nIndex];
        pParent->children.push_back(TypeNode{std::move(strLabel), {}});
        path.push_back(pParent->children.size() - 1);

        if (nOwnLevel >= 1 && nOwnLevel <= kLastLevel) m_levels[static_cast<size_t>(nOwnLevel)] = std::move(path);
    }

    TypeNode m_root;
    std::array<std::optional<NodePath>, kLastLevel + 1> m_levels;
};

}  // namespace

TypeCatalogue ParseTypeCatalogue(std::string_view text) {
    TreeBuilder builder;
    // Wide enough that no file that fits in memory can overflow it.
    int64_t nLevel = 1;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i++];
        switch (c) {
        case ' ':
        case '\t':
        case '\n':
            break;
        case '<': {
            const size_t nEnd = text.find('>', i);
            const size_t nStop = nEnd == std::string_view::npos ? text.size() : nEnd;
            builder.AddCategory(nLevel, std::string(text.substr(i, nStop - i)));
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
            builder.AddEntry(nLevel, std::string(text.substr(nStart, nStop - nStart)));
            i = nEnd == std::string_view::npos ? text.size() : nEnd + 1;
            break;
        }
        }
    }
    return builder.Finish();
}

TypeCatalogueLoad LoadTypeCatalogue(const std::filesystem::path& path) {
    const std::optional<TextFile> file = ReadTextFile(path, kTypeCatalogueLimit);
    if (!file) return {{}, std::string(kMsgTypeIdFileMissing)};
    if (file->bTooLarge) {
        const std::u8string strName = path.filename().u8string();
        return {{}, TooLargeMessage(std::string(strName.begin(), strName.end()), kTypeCatalogueLimit)};
    }
    return {ParseTypeCatalogue(file->text), std::nullopt};
}

std::string TypeCodeOf(const TypeNode* pNode) {
    if (!pNode || !pNode->children.empty()) return {};
    return pNode->strLabel.substr(0, 3);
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

const TypeNode* FirstEntryIn(const std::vector<TypeNode>& nodes, std::string_view code) {
    for (const TypeNode& node : nodes) {
        if (node.children.empty()) {
            if (TypeCodeOf(&node) == code) return &node;
        } else if (const TypeNode* pFound = FirstEntryIn(node.children, code)) {
            return pFound;
        }
    }
    return nullptr;
}

/// True when `node` or anything below it matches.
bool Search(const TypeNode& node, std::string_view text, TypeSearch& search) {
    bool bFound = ContainsIgnoringCase(node.strLabel, text);
    if (bFound) search.matches.insert(&node);
    bool bBelow = false;
    for (const TypeNode& child : node.children) bBelow = Search(child, text, search) || bBelow;
    if (bBelow) search.paths.insert(&node);
    return bFound || bBelow;
}

}  // namespace

const TypeNode* FirstEntryWithCode(const TypeCatalogue& catalogue, std::string_view code) {
    return FirstEntryIn(catalogue.roots, code);
}

TypeSearch SearchTypeCatalogue(const TypeCatalogue& catalogue, std::string_view text) {
    TypeSearch search;
    for (const TypeNode& root : catalogue.roots) Search(root, text, search);
    return search;
}

std::string TypeNameOf(const TypeCatalogue& types, std::string_view strTypeId) {
    const TypeNode* pNode = FirstEntryIn(types.roots, strTypeId);
    return pNode ? DisplayNameOf(pNode->strLabel) : std::string();
}

}  // namespace relicsmith
