/*
 * Checks the order of a parent's children after one is moved to the end and after several are
 * destroyed in the same frame. Children are looked up by index, so both a gap and a swap would
 * show.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

using engine::GameObject;

class SiblingOrderTest : public EngineTest {};

TEST_F(SiblingOrderTest, SetAsLastSiblingMovesAChildToTheEnd) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* a = GameObject::Create("A", parent);
  GameObject* b = GameObject::Create("B", parent);
  GameObject* c = GameObject::Create("C", parent);
  // A, B, C becomes B, C, A: the others close up and keep their order.
  a->SetAsLastSibling();
  ASSERT_EQ(parent->childCount(), 3u);
  EXPECT_EQ(parent->GetChild(0), b);
  EXPECT_EQ(parent->GetChild(1), c);
  EXPECT_EQ(parent->GetChild(2), a);
  EXPECT_TRUE(a->activeInHierarchy());
}

TEST_F(SiblingOrderTest, ChildrenRemovedInOneFrameLeaveTheOthersInOrder) {
  GameObject* parent = GameObject::Create("Parent");
  std::vector<GameObject*> children;
  for (const char* name : {"A", "B", "C", "D", "E"})
    children.push_back(GameObject::Create(name, parent));
  GameObject* grandchild = GameObject::Create("D1", children[3]);
  GameObject* root = GameObject::Create("Root");
  // D takes its child D1 along, and D1 is then destroyed in its own right too, so the engine has
  // to cope with an object that is asked to go twice.
  engine::Destroy(children[3]);
  engine::Destroy(grandchild);  // goes with its parent
  engine::Destroy(children[0]);
  engine::Destroy(root);
  engine().Frame(kFrame);

  // Without A and D, the indices 0, 1 and 2 hold B, C and E.
  ASSERT_EQ(parent->childCount(), 3u);
  EXPECT_EQ(parent->GetChild(0), children[1]);
  EXPECT_EQ(parent->GetChild(1), children[2]);
  EXPECT_EQ(parent->GetChild(2), children[4]);
  EXPECT_EQ(engine().Find("Root"), nullptr);
  EXPECT_EQ(engine().Find("D1"), nullptr);
}
