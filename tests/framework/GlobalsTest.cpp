/*
 * Checks the shared service handles and the plain global values. Each getter and setter throws
 * until RefObjCleaner::Begin. A published SEPlayerToken stays alive while the registry holds it,
 * and is released when it is replaced or when End runs. The counting deleter lets each test see
 * every release.
 */
#include "framework/Globals.h"

#include <gtest/gtest.h>

namespace {

// Count of tokens released through CountingDelete; SetUp sets it to zero so each test counts only
// its own releases.
int destroyed = 0;
void CountingDelete(void* token) {
    ++destroyed;
    delete static_cast<SEPlayerToken*>(token);
}
RefObj<SEPlayerToken> NewToken() {
    // Each token carries CountingDelete, so releasing it adds one to destroyed.
    return RefObj<SEPlayerToken>(new SEPlayerToken, &CountingDelete);
}

class ServiceHandles : public ::testing::Test {
protected:
    void SetUp() override { destroyed = 0; }
    // Ends the registry only if the test left it begun, so a test that fails midway cannot leave
    // it begun for the next one.
    void TearDown() override {
        if (RefObjCleaner::IsBegun()) {
            RefObjCleaner::End();
        }
    }
};

TEST_F(ServiceHandles, NeedTheRegistry) {
    EXPECT_THROW(CommonUse::GetSEPlayer(), RefObjCleaner::NotBegunException);
    EXPECT_THROW(CommonUse::GetHitChecker(), RefObjCleaner::NotBegunException);
    EXPECT_THROW(GetMessageDrawer(), RefObjCleaner::NotBegunException);
    EXPECT_THROW(CommonUse::SetSEPlayer(RefObj<SEPlayerToken>()), RefObjCleaner::NotBegunException);
}

TEST_F(ServiceHandles, PublishReplaceAndClearAtTheSwitch) {
    RefObjCleaner::Begin();
    EXPECT_EQ(CommonUse::GetSEPlayer(), nullptr);
    EXPECT_EQ(CommonUse::GetSpriteCharacterTable(), nullptr);
    EXPECT_EQ(CommonUse::GetGameFlagDef(), nullptr);
    EXPECT_EQ(GetChipShapeBitmap(), nullptr);

    {
        RefObj<SEPlayerToken> first = NewToken();
        CommonUse::SetSEPlayer(first);
        EXPECT_EQ(CommonUse::GetSEPlayer(), first.Get());
    }
    // The local handle is gone here, so the registry is the only holder of the first token.
    SEPlayerToken* first = CommonUse::GetSEPlayer();
    ASSERT_NE(first, nullptr);
    // Publishing what it already holds keeps it alive.
    CommonUse::SetSEPlayer(CurrentSEPlayer);
    EXPECT_EQ(CommonUse::GetSEPlayer(), first);
    EXPECT_EQ(destroyed, 0);
    // A new one replaces it, and the old one, held nowhere else, goes at once.
    CommonUse::SetSEPlayer(NewToken());
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(CommonUse::GetSEPlayer(), nullptr);

    // The deferred switch ends the registry: every getter reads null until the next scene.
    RefObjCleaner::End();
    // Ending the registry releases the second token, the only one still held, so the count goes
    // from 1 to 2.
    EXPECT_EQ(destroyed, 2);
    RefObjCleaner::Begin();
    EXPECT_EQ(CommonUse::GetSEPlayer(), nullptr);
    CommonUse::SetSEPlayer(RefObj<SEPlayerToken>());
    EXPECT_EQ(CommonUse::GetSEPlayer(), nullptr);
}

TEST(GlobalValues, StartAsTheGameExpects) {
    EXPECT_EQ(GameFlags.Size(), 512u);
    EXPECT_EQ(GalleryFlags.Size(), 512u);
    EXPECT_EQ(GameFlags[511], 0);
    EXPECT_TRUE(PartyList.empty());
    EXPECT_EQ(CurrentController, nullptr);
    EXPECT_EQ(PlayerHeroine, nullptr);
    EXPECT_EQ(GameDifficulty, 0);
}

} // namespace
