/*
 * Decides which of three record gates (defence, durability, quantity) an item type carries. A type
 * code is first looked up in a hash table built at compile time from the code lists of kKindCodes.
 * A code not found there is searched for in a caller's TypeCatalogue, and the category labels on
 * the path to it are matched, deepest first, against kBranchKinds. TypeLayoutOf chains these two
 * steps. LayoutText and ParseLayout turn gates into prose or read them from a comma-separated
 * list, and DocumentedLayoutOrder lists all eight gate combinations.
 */
#include "encoding/type_layout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace relicsmith {

namespace {

constexpr RecordGates kNoNumbers{false, false, false};
constexpr RecordGates kArmourGates{true, true, false};
constexpr RecordGates kWeaponGates{false, true, false};
constexpr RecordGates kThrownGates{false, true, true};
constexpr RecordGates kStackGates{false, false, true};

// kKindCodes and kBranchKinds hold these layouts by address, and FindTypeLayoutOfCode returns
// those addresses, so they must keep static storage.
constexpr TypeLayout kArmour{"armour", kArmourGates};
constexpr TypeLayout kWeapon{"weapon", kWeaponGates};
constexpr TypeLayout kThrown{"throwing weapon", kThrownGates};
constexpr TypeLayout kStackable{"stackable", kStackGates};
constexpr TypeLayout kPlain{"no numbers", kNoNumbers};

// MakeCodeSlots reads szCodes in steps of four characters and takes three at a time, so a code of
// any other length shifts every code after it.
struct KindCodes {
    const TypeLayout* pLayout;
    std::string_view szCodes;  // three characters and a blank per code
};

// Every code of the default TypeID.txt, by the numbers the game gives it.
constexpr std::array<KindCodes, 5> kKindCodes{{
    {&kArmour,
     "cap skp hlm fhl ghm crn msk bhm xap xkp xlm xhl xhm xrn xsk xh9 uap ukp ulm uhl uhm urn usk uh9 ci0 "
     "ci1 ci2 ci3 dr1 dr2 dr3 dr4 dr5 dr6 dr7 dr8 dr9 dra drb drc drd dre drf ba1 ba2 ba3 ba4 ba5 ba6 ba7 "
     "ba8 ba9 baa bab bac bad bae baf qui lea hla stu rng scl chn brs spl plt fld gth ful aar ltp xui xea "
     "xla xtu xng xcl xhn xrs xpl xlt xld xth xul xar xtp uui uea ula utu ung ucl uhn urs upl ult uld uth "
     "uul uar utp buc sml lrg kit tow gts bsh spk xuc xml xrg xit xow xts xsh xpk uuc uml urg uit uow uts "
     "ush upk pa1 pa2 pa3 pa5 pa8 pa9 paa pab pac paf ne1 ne2 ne3 ne4 ne5 ne6 ne7 ne8 ne9 nea neb neg ned "
     "nee nef lgl vgl mgl tgl hgl xlg xvg xmg xtg xhg ulg uvg umg utg uhg lbt vbt mbt tbt hbt xlb xvb xmb "
     "xtb xhb ulb uvb umb utb uhb lbl vbl mbl tbl hbl zlb zvb zmb ztb zhb ulc uvc umc utc uhc "},
    {&kWeapon,
     "hax axe 2ax mpi wax lax bax btx gax gix 9ha 9ax 92a 9mp 9wa 9la 9ba 9bt 9ga 9gi 7ha 7ax 72a 7mp 7wa "
     "7la 7ba 7bt 7ga 7gi wnd ywn bwn gwn 9wn 9yw 9bw 9gw 7wn 7yw 7bw 7gw clb spc mac mst fla 9cl 9sp 9ma "
     "9mt 9fl 7cl 7sp 7ma 7mt 7fl whm mau gma 9wh 9m9 9gm 7wh 7m7 7gm scp gsc wsp 9sc 9qs 9ws 7sc 7qs 7ws "
     "ssd scm sbr flc crs bsd lsd wsd 2hs clm gis bsw flb gsd 9ss 9sm 9sb 9fc 9cr 9bs 9ls 9wd 92h 9cm 9gs "
     "9b9 9fb 9gd 7ss 7sm 7sb 7fc 7cr 7bs 7ls 7wd 72h 7cm 7gs 7b7 7fb 7gd dgr dir kri bld 9dg 9di 9kr 9bl "
     "7dg 7di 7kr 7bl spr tri brn spt pik 9sr 9tr 9br 9st 9p9 7sr 7tr 7br 7st 7p7 am3 am4 am8 am9 amd ame "
     "bar vou scy pax hal wsc 9b7 9vo 9s8 9pa 9h9 9wc 7o7 7vo 7s8 7pa 7h7 7wc sst lst cst bst wst 8ss 8ls "
     "8cs 8bs 8ws 6ss 6ls 6cs 6bs 6ws sbw hbw lbw cbw sbb lbb swb lwb 8sb 8hb 8lb 8cb 8s8 8l8 8sw 8lw 6sb "
     "6hb 6lb 6cb 6s7 6l7 6sw 6lw am1 am2 am6 am7 amb amc lxb mxb hxb rxb 8lx 8mx 8hx 8rx 6lx 6mx 6hx 6rx "
     "ktr wrb axf ces clw btl skr 9ar 9wb 9xf 9cs 9lw 9tw 9qr 7ar 7wb 7xf 7cs 7lw 7tw 7qr ob1 ob2 ob3 ob4 "
     "ob6 ob7 ob8 ob9 oba obb obc obd obe obf "},
    {&kThrown,
     "tkf tax bkf bal 9tk 9ta 9bk 9b8 7tk 7ta 7bk 7b8 jav pil ssp glv tsp 9ja 9pi 9s9 9gl 9ts 7ja 7pi 7s7 "
     "7gl 7ts am5 ama amf "},
    {&kStackable, "gps gpm gpl ops opm opl tbk ibk key aqv cqv "},
    {&kPlain,
     "rin amu jew cm1 cm2 cm3 gcv gfv gsv gzv gpv gcy gfy gsy gly gpy gcb gfb gsb glb gpb gcg gfg gsg glg "
     "gpg gcr gfr gsr glr gpr gcw gfw gsw glw gpw skc skf sku skl skz r01 r02 r03 r04 r05 r06 r07 r08 r09 "
     "r10 r11 r12 r13 r14 r15 r16 r17 r18 r19 r20 r21 r22 r23 r24 r25 r26 r27 r28 r29 r30 r31 r32 r33 hp1 "
     "hp2 hp3 hp4 hp5 mp1 mp2 mp3 mp4 mp5 rvs rvl yps vps wms tsc isc "},
}};

// Category names of TypeID.txt and what they imply, deepest first wins.
struct BranchKind {
    std::string_view szCategory;
    const TypeLayout* pLayout;
};
constexpr std::array<BranchKind, 13> kBranchKinds{{
    {"Armour", &kArmour},
    {"Weapons", &kWeapon},
    {"Throwing Weapons", &kThrown},
    {"Javelins", &kThrown},
    {"Throwing Potions", &kStackable},
    {"Rings", &kPlain},
    {"Amulets", &kPlain},
    {"Jewels", &kPlain},
    {"Charms", &kPlain},
    {"Gems", &kPlain},
    {"Runes", &kPlain},
    {"Potions", &kPlain},
    {"Scrolls", &kPlain},
}};

// Packs the three bytes into the low 24 bits, first character highest: "cap" gives 0x63 << 16 |
// 0x61 << 8 | 0x70 = 0x636170. Only three NUL characters give key 0, the free-slot marker. The
// caller must pass at least three characters.
constexpr uint32_t CodeKey(std::string_view strCode) {
    return static_cast<uint32_t>(static_cast<uint8_t>(strCode[0])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(strCode[1])) << 8 | static_cast<uint8_t>(strCode[2]);
}

// The codes in a table made at compile time, looked up by hashing the
// code: a slot holds a code's key and its kind (an index into kKindCodes),
// or key 0 when free.
struct CodeSlot {
    uint32_t nKey = 0;
    uint8_t nKind = 0;
};
// 2^11 = 2048 slots, so at most 1024 codes fit under the half-full limit.
constexpr size_t kCodeSlotBits = 11;
constexpr size_t kCodeSlots = size_t{1} << kCodeSlotBits;

// Multiplies mod 2^32 and keeps the top 11 bits of the product, giving a slot in 0..2047.
constexpr size_t CodeSlotOf(uint32_t nKey) {
    return static_cast<size_t>((nKey * 2654435761u) >> (32 - kCodeSlotBits));
}

// Runs at compile time; a throw here makes constant evaluation fail, so a bad list stops the build
// instead of failing at run time. Collisions probe forward one slot at a time, wrapping from 2047
// to 0.
constexpr std::array<CodeSlot, kCodeSlots> MakeCodeSlots() {
    std::array<CodeSlot, kCodeSlots> slots{};
    size_t nCodes = 0;
    for (size_t nKind = 0; nKind < kKindCodes.size(); ++nKind) {
        const std::string_view szCodes = kKindCodes[nKind].szCodes;
        for (size_t i = 0; i + 3 <= szCodes.size(); i += 4) {
            const uint32_t nKey = CodeKey(szCodes.substr(i, 3));
            size_t nSlot = CodeSlotOf(nKey);
            while (slots[nSlot].nKey != 0 && slots[nSlot].nKey != nKey) nSlot = (nSlot + 1) % kCodeSlots;
            // A code listed under two kinds does not compile.
            if (slots[nSlot].nKey == nKey && slots[nSlot].nKind != nKind) throw "a code listed twice";
            // A code repeated within one kind lands in its own earlier slot and rewrites it
            // unchanged.
            slots[nSlot] = {nKey, static_cast<uint8_t>(nKind)};
            ++nCodes;
        }
    }
    // At most half full, so that a lookup takes few steps.
    if (2 * nCodes > kCodeSlots) throw "too many codes for the table";
    return slots;
}
// Lookup below relies on this table never being full: a free slot always ends a probe for an
// absent key.
constexpr std::array<CodeSlot, kCodeSlots> kCodeSlotTable = MakeCodeSlots();

// Case-insensitive for ASCII letters only; the four-iterator std::equal also requires equal
// lengths, so "Gem" does not match "Gems".
bool SameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Depth-first search in catalogue order. While it runs, branch holds the labels of the inner nodes
// from a root down to the node being searched. On success the search stops at once, leaving the
// path to the leaf's parent. On failure each label is popped again.
bool FindBranch(const TypeCatalogue& types, std::span<const TypeCatalogue::NodeId> nodes, std::string_view strTypeId,
                std::vector<std::string>& branch) {
    for (const TypeCatalogue::NodeId nNode : nodes) {
        if (!types.HasChildren(nNode)) {
            // Leaf codes are compared exactly, so case matters here, unlike the category match.
            if (types.TypeCodeOf(nNode) == strTypeId) return true;
            continue;
        }
        branch.emplace_back(types.Label(nNode));
        if (FindBranch(types, types.Children(nNode), strTypeId, branch)) return true;
        branch.pop_back();
    }
    return false;
}

// Each of the eight combinations of the three gates appears once, starting from none and ending
// with all three.
constexpr std::array<RecordGates, 8> kDocumentedOrder{{
    {false, false, false},
    {true, false, false},
    {false, true, false},
    {false, false, true},
    {true, true, false},
    {true, false, true},
    {false, true, true},
    {true, true, true},
}};

}  // namespace

// The returned pointer refers to one of the static layouts above, so it stays valid for the whole
// run. Returns null for any code of a length other than three or not in the table.
const TypeLayout* FindTypeLayoutOfCode(std::string_view strTypeId) {
    if (strTypeId.size() != 3) return nullptr;
    const uint32_t nKey = CodeKey(strTypeId);
    // An all-NUL code would match the free marker, so it is rejected before probing.
    if (nKey == 0) return nullptr;
    // Stops at the code's slot or at the first free slot; the table is at most half full, so a
    // free slot is always reached.
    for (size_t nSlot = CodeSlotOf(nKey);; nSlot = (nSlot + 1) % kCodeSlots) {
        const CodeSlot& slot = kCodeSlotTable[nSlot];
        if (slot.nKey == nKey) return kKindCodes[slot.nKind].pLayout;
        if (slot.nKey == 0) return nullptr;
    }
}

// A copy of the table's layout, for callers that do not want the pointer.
std::optional<TypeLayout> TypeLayoutOfCode(std::string_view strTypeId) {
    if (const TypeLayout* pLayout = FindTypeLayoutOfCode(strTypeId)) return *pLayout;
    return std::nullopt;
}

// Scans from the deepest category up, and the first category that names any kind decides. For
// {"Weapons", "Throwing Weapons"}, "Throwing Weapons" is checked first and gives kThrown, although
// "Weapons" alone would give kWeapon. An empty span gives nullopt.
std::optional<TypeLayout> TypeLayoutOfBranch(std::span<const std::string> categories) {
    for (auto category = categories.rbegin(); category != categories.rend(); ++category) {
        for (const BranchKind& kind : kBranchKinds) {
            if (SameLetters(*category, kind.szCategory)) return *kind.pLayout;
        }
    }
    return std::nullopt;
}

// Empty when the code is not in the catalogue. A code found directly under a root also yields an
// empty branch.
std::vector<std::string> BranchOfType(const TypeCatalogue& types, std::string_view strTypeId) {
    std::vector<std::string> branch;
    if (!FindBranch(types, types.Roots(), strTypeId, branch)) branch.clear();
    return branch;
}

// The built-in code table wins over the catalogue. The catalogue is consulted only for unknown
// codes, and a null catalogue then gives nullopt.
std::optional<TypeLayout> TypeLayoutOf(std::string_view strTypeId, const TypeCatalogue* pTypes) {
    if (std::optional<TypeLayout> layout = TypeLayoutOfCode(strTypeId)) return layout;
    if (!pTypes) return std::nullopt;
    return TypeLayoutOfBranch(BranchOfType(*pTypes, strTypeId));
}

// Joins the set gates with commas, using " and " before the last. With all three set, i = 1 gives
// ", " because 2 ≠ 3, and i = 2 gives " and ": "defence, durability and quantity". Two gates give
// "defence and durability".
std::string LayoutText(const RecordGates& gates) {
    std::vector<std::string_view> names;
    if (gates.bDefense) names.push_back("defence");
    if (gates.bDurability) names.push_back("durability");
    if (gates.bQuantity) names.push_back("quantity");
    if (names.empty()) return "no defence, durability or quantity";
    std::string strText;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) strText += i + 1 == names.size() ? " and " : ", ";
        strText += names[i];
    }
    return strText;
}

// Reads exact, lower-case names separated by commas, with no spaces. The spelling taken is
// "defense", while LayoutText writes "defence" as prose, so its output is not a valid input here.
std::optional<RecordGates> ParseLayout(std::string_view strList) {
    // "none" alone is the only way to ask for no gates; an empty string yields the empty name and
    // fails.
    if (strList == "none") return RecordGates{};
    RecordGates gates;
    while (true) {
        const size_t nComma = strList.find(',');
        const std::string_view name = strList.substr(0, nComma);
        bool* pGate = name == "defense"      ? &gates.bDefense
                      : name == "durability" ? &gates.bDurability
                      : name == "quantity"   ? &gates.bQuantity
                                             : nullptr;
        // An unknown name or a repeated one rejects the whole list, so "quantity,quantity" gives
        // nullopt.
        if (!pGate || *pGate) return std::nullopt;
        *pGate = true;
        if (nComma == std::string_view::npos) return gates;
        strList.remove_prefix(nComma + 1);
    }
}

// A span over static storage, valid for the whole run.
std::span<const RecordGates> DocumentedLayoutOrder() { return kDocumentedOrder; }

}  // namespace relicsmith
