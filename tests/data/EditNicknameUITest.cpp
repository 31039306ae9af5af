/*
 * Drives the nickname editor through its own calls and checks the result in the scene: which
 * objects are active, what the input field holds and what the player data manager has stored. The
 * fixture swaps in a fake database, lets a new player's data load, then builds the editor and the
 * modal dialog with both windows hidden. UpdateNickname either sends a refusal to the dialog or
 * hands the name to the player data manager and closes the panel.
 */
#include "data/EditNicknameUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineFixture.h"
#include "data/DataManager.h"
#include "data/PlayerDataManager.h"
#include "platform/online/FakeHostedDatabase.h"
#include "platform/online/Online.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/ModalDialogUI.h"

using engine::GameObject;

namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

// A new player's data, the editor and the modal dialog, each on an always-active holder.
class EditNicknameUITest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The fake has to be in place before this method first touches DataManager, so that loading
    // runs against it.
    engine::Online::UseDatabase(std::make_shared<engine::FakeHostedDatabase>());
    DataManager::Instance()->TimeOut = 0.5f;
    Frames(3);
    // A fatal failure in SetUp makes the test framework skip the test body, which would otherwise
    // run with the editor and dialog pointers still null.
    ASSERT_TRUE(PlayerDataManager::Instance()->playerData);

    GameObject* editorHolder = GameObject::Create("EditNickname");
    editor = editorHolder->AddComponent<EditNicknameUI>();
    panel = GameObject::Create("NicknamePanel", editorHolder);
    editor->parent = panel;
    editor->inputText = GameObject::Create("Field", panel)->AddComponent<engine::InputField>();
    panel->SetActive(false);

    GameObject* dialogHolder = GameObject::Create("ModalDialog");
    dialog = dialogHolder->AddComponent<ModalDialogUI>();
    dialogWindow = GameObject::Create("Window", dialogHolder);
    dialog->modalDialogObject = dialogWindow;
    dialog->dialogText = GameObject::Create("Text", dialogWindow)->AddComponent<engine::Text>();
    dialog->confirmBtn = GameObject::Create("Ok", dialogWindow)->AddComponent<engine::Button>();
    dialogWindow->SetActive(false);
  }

  std::string Field() const { return editor->inputText->text(); }
  void Type(const std::string& text) { editor->inputText->SetText(text); }

  EditNicknameUI* editor = nullptr;
  GameObject* panel = nullptr;
  ModalDialogUI* dialog = nullptr;
  GameObject* dialogWindow = nullptr;
};

TEST_F(EditNicknameUITest, TakesWhatTheLeaderboardsTake) {
  // Length is counted in UTF-16 units, not bytes: 64 é are 128 bytes yet pass, 32 police cars are
  // exactly 64 units, and one more letter makes 65 and fails.
  const struct {
    std::string nickname;
    bool valid;
  } cases[] = {
      {"", false},
      {" ", true},
      {Repeat("a", 64), true},
      {Repeat("a", 65), false},
      {Repeat("\xc3\xa9", 64), true},          // é: one unit each
      {Repeat("\xf0\x9f\x9a\x93", 32), true},  // a police car: two units each
      {Repeat("\xf0\x9f\x9a\x93", 32) + "a", false},
      {"Ace\tMax", false},  // a control character the server refuses
      {"\xff", false},      // not UTF-8
  };
  for (const auto& c : cases)
    EXPECT_EQ(editor->validNickname(c.nickname), c.valid) << '"' << c.nickname << '"';
}

TEST_F(EditNicknameUITest, RefusalKeepsThePanelAndTheText) {
  engine::LogCapture log;
  editor->ShowEditNicknameUI();
  Type(Repeat("a", 65));
  editor->UpdateNickname();
  EXPECT_TRUE(dialogWindow->activeSelf());
  EXPECT_EQ(dialog->dialogText->text, "Invalid nickname");
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(Field(), Repeat("a", 65));
  EXPECT_FALSE(PlayerDataManager::IsNicknameSet());
  dialog->confirmBtn->Click();
  EXPECT_FALSE(dialogWindow->activeSelf()) << "the dialog's button hides it";
  // The capture began before the panel opened, so neither the refusal nor closing the dialog may
  // log a line.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(EditNicknameUITest, AcceptedNicknameIsStoredAndShownOnReopening) {
  editor->ShowEditNicknameUI();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(Field(), "") << "a new player has no nickname";
  Type(" ");
  editor->UpdateNickname();
  // A lone space is stored untrimmed, and it counts as a nickname.
  EXPECT_EQ(PlayerDataManager::Instance()->Nickname(), " ");
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(Field(), "");
  EXPECT_FALSE(dialogWindow->activeSelf());

  editor->ShowEditNicknameUI();
  EXPECT_EQ(Field(), " ");
  // Typed but never submitted: Hide clears the field, so "Ace" is dropped and the stored space
  // remains.
  Type("Ace");
  editor->Hide();
  EXPECT_EQ(Field(), "");
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(PlayerDataManager::Instance()->Nickname(), " ") << "closing stores nothing";
}
