/*
 * Follows one floating panel from its text and colour through its fade to its removal. The alpha
 * of text and background falls by FadeSpeed each second, and TimeAlive sets separately when the
 * object goes.
 */
#include "scoring/FloatingInfoPanelScript.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/ui/RectTransform.h"

using engine::GameObject;

TEST_F(EngineTest, TheFloatingPanelFadesOutAndRemovesItself) {
  GameObject* panel = GameObject::Create("Panel");
  panel->AddComponent<engine::RectTransform>();
  auto* background = panel->AddComponent<engine::Image>();
  GameObject* label = GameObject::Create("Text", panel);
  auto* text = label->AddComponent<engine::Text>();
  auto* script = panel->AddComponent<FloatingInfoPanelScript>();
  script->m_Text = text;
  script->TimeAlive = 2.0f;
  script->FadeSpeed = 1.0f;
  script->SetText("9");
  script->SetColor(engine::Color::Green());
  engine::Ref<GameObject> alive(panel);
  Frames(30);
  EXPECT_EQ(text->text, "9");
  EXPECT_NEAR(text->color.a, 0.5f, 0.02f) << "half way through its fade";
  EXPECT_NEAR(background->color.a, 0.5f, 0.02f);
  EXPECT_EQ(text->color.g, 1.0f) << "keeps its colour";
  // 61 frames in all, just past 1 s: the alpha must stop at 0 and not go below it.
  Frames(31);
  EXPECT_EQ(text->color.a, 0.0f);
  // Brings the total to 118 frames, about 1.97 s. Three more pass the 2 s mark.
  Frames(2 * 60 - 63);
  EXPECT_TRUE(alive);
  Frames(3);
  EXPECT_FALSE(alive) << "gone after TimeAlive";
}
