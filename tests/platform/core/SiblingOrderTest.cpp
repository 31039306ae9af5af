#include <gtest/gtest.h>

#include "EngineFixture.h"

using engine::GameObject;

class SiblingOrderTest : public EngineTest {};

TEST_F(SiblingOrderTest, SetAsLastSiblingMovesAChildToTheEnd) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* a = GameObject::Create("A", parent);
  GameObject* b = GameObject::Create("B", parent);
  GameObject* c = GameObject::Create("C", parent);
  a->SetAsLastSibling();
  ASSERT_EQ(parent->childCount(), 3u);
  EXPECT_EQ(parent->GetChild(0), b);
  EXPECT_EQ(parent->GetChild(1), c);
  EXPECT_EQ(parent->GetChild(2), a);
  EXPECT_TRUE(a->activeInHierarchy());
}
