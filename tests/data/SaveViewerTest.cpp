/*
 * Checks the two texts the save viewer produces: a one-line profile summary, and the decrypted
 * JSON of a save file or else an error naming that file.
 */
#include "data/SaveViewer.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/device/Files.h"

TEST(SaveViewerTest, ProfileLineKeepsOddNicknamesOnOneLine) {
  PlayerData player(120, 7);
  player.highscore = 999;
  // The expected line puts a backslash before quotes and backslashes and writes the newline as
  // \x0a, while ë passes through unchanged.
  player.nickname = "Zoë \"Z\"\n\\";
  EXPECT_EQ(SaveViewer::ProfileLine(player),
            R"(profile coins=120 gems=7 highscore=999 nickname="Zoë \"Z\"\x0a\\")");
  EXPECT_EQ(SaveViewer::ProfileLine(PlayerData()),
            R"(profile coins=0 gems=0 highscore=0 nickname="")");
}

class SaveViewerFileTest : public EngineTest {};

TEST_F(SaveViewerFileTest, ExplainsEveryFileItCannotShow) {
  const auto file = folder() / "gameData.json";
  std::string json, error;
  EXPECT_FALSE(SaveViewer::DecryptedText(file, json, error));
  EXPECT_EQ(error, "no save file at " + file.string());
  for (const char* content : {"", "abc", "not base64!!"}) {
    // Asserted because the error for a missing file names the path too, so a failed write could
    // let the checks below pass.
    ASSERT_TRUE(engine::WriteFileAtomically(file, content));
    EXPECT_FALSE(SaveViewer::DecryptedText(file, json, error)) << content;
    EXPECT_NE(error.find(file.string()), std::string::npos);
  }
  GameData data;
  data.playerData.nickname = "Ace";
  data.WriteToFile(file);
  ASSERT_TRUE(SaveViewer::DecryptedText(file, json, error));
  EXPECT_EQ(json, data.GetJsonGameData());
  EXPECT_TRUE(std::filesystem::exists(file)) << "inspecting never moves a file";
}
