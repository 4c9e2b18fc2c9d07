#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "encoding/item_reader.h"

namespace relicsmith {

/// Checks that the game's reading of `path` (a cap: defence and durability,
/// as its type carries them) holds what the ambiguous cap was made with,
/// under the personal name "Kept": defence 152, durability 40 of 40 and the
/// one attribute "mana/lvl" 11.
inline void ExpectTheGameReadsTheKeptCap(const std::filesystem::path& path, std::span<const PropertyDef> catalogue) {
    ReadOptions game;
    game.layout = RecordGates{true, true, false};
    const ItemFileRead saved = ReadItemFileAt(path, catalogue, game);
    ASSERT_TRUE(saved.Ok()) << *saved.error;
    EXPECT_EQ(saved.item.form.m_strName, "Kept");
    EXPECT_EQ(saved.item.form.m_nDefense, 152);
    EXPECT_EQ(saved.item.form.m_nMaxDurability, 40);
    EXPECT_EQ(saved.item.form.m_nDurability, 40);
    ASSERT_EQ(saved.item.attributes.size(), 1u);
    EXPECT_EQ(saved.item.attributes[0].Def()->szCode, "mana/lvl");
    EXPECT_EQ(saved.item.attributes[0].Params(), std::vector<int32_t>{11});
}

}  // namespace relicsmith
