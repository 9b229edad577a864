// Raycasts against the UI, and the presses, releases and clicks the UI system dispatches from them.
#include "engine/event_system.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/button.hpp"
#include "engine/canvas.hpp"
#include "engine/canvas_group.hpp"
#include "engine/game_object.hpp"
#include "engine/image.hpp"
#include "engine/pointer_event_data.hpp"
#include "engine/rect_transform.hpp"
#include "engine/testing/test_world.hpp"
#include "engine/testing/ui_pointer.hpp"
#include "engine/ui_system.hpp"

namespace engine {
namespace {

using testing::HoldOn;
using testing::PressOn;
using testing::ReleaseOn;
using testing::TapOn;

// Records the pointer events it gets, and the data of the last one.
class PointerProbe : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler {
 public:
  void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Note("click", e); }

  std::vector<std::string> events;
  PointerEventData last;

 private:
  void Note(const char* what, const PointerEventData& e) {
    events.push_back(what);
    last = e;
  }
};

// A 1000 x 2000 screen; canvases at scale 1, elements placed by their pixel rectangle.
class EventSystemTest : public ::testing::Test {
 protected:
  EventSystemTest() { tw.host().SetScreen({1000, 2000, 420}); }

  GameObject* MakeCanvas(const char* name, int sortingOrder = 0) {
    GameObject* go = tw.Create(name);
    go->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
    return go;
  }

  static void Place(GameObject* go, Rect r) {
    RectTransform& rt = RectTransform::Require(*go);
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition(r.min());
    rt.SetSizeDelta(r.size());
  }

  // An image at pixel rectangle `r` under `parent` (whose rectangle starts at the screen origin).
  Image* MakeImage(GameObject* parent, const char* name, Rect r) {
    GameObject* go = tw.Create(name, parent);
    Place(go, r);
    return go->AddComponent<Image>();
  }

  // A button with an image; its clicks are counted in `clicks`.
  Button* MakeButton(GameObject* parent, const char* name, Rect r, int& clicks) {
    Image* image = MakeImage(parent, name, r);
    auto* button = image->gameObject().AddComponent<Button>();
    button->onClick.Add([&clicks] { ++clicks; });
    return button;
  }

  std::vector<std::string> NamesAt(glm::vec2 point) {
    std::vector<RaycastResult> hits;
    EventSystem::current()->RaycastAll(point, hits);
    std::vector<std::string> names;
    for (const RaycastResult& hit : hits) names.push_back(hit.gameObject->name());
    return names;
  }

  testing::TestWorld tw;
};

using Names = std::vector<std::string>;

// A tap counter of the kind a game puts on its interface: it marks itself as a press target.
class MarkedTarget : public Component {
 public:
  MarkedTarget() { SetPressTarget(true); }
};

TEST_F(EventSystemTest, APressTargetIsAButtonOrAMarkedComponentUnderThePoint) {
  GameObject* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button* button = MakeButton(canvas, "Button", Rect::MinMax({0, 0}, {100, 100}), clicks);
  button->SetInteractable(false);  // still something to press, merely greyed out
  MakeImage(canvas, "Marked", Rect::MinMax({200, 0}, {300, 100}))->gameObject().AddComponent<MarkedTarget>();
  MakeImage(canvas, "Plain", Rect::MinMax({400, 0}, {500, 100}));
  // A handler that is not marked (a probe, as a text entry would be) is not a press target.
  MakeImage(canvas, "Probe", Rect::MinMax({600, 0}, {700, 100}))->gameObject().AddComponent<PointerProbe>();
  // A plain image over a button's child counts through the button behind it.
  MakeButton(canvas, "Behind", Rect::MinMax({800, 0}, {900, 100}), clicks);
  MakeImage(canvas, "Front", Rect::MinMax({800, 0}, {900, 100}));
  tw.StepFrames(1);

  EventSystem* events = EventSystem::current();
  ASSERT_NE(events, nullptr);
  struct Case {
    const char* name;
    glm::vec2 at;
    bool target;
  };
  for (const Case& c : {Case{"button", {50, 50}, true}, Case{"marked", {250, 50}, true},
                        Case{"plain image", {450, 50}, false}, Case{"unmarked handler", {650, 50}, false},
                        Case{"button behind an image", {850, 50}, true}, Case{"nothing", {950, 1500}, false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(events->IsPressTargetAt(c.at), c.target);
  }
}

TEST_F(EventSystemTest, RaycastListsFrontMostFirstBySortingOrderThenByDrawOrder) {
  GameObject* hud = MakeCanvas("Hud", 0);
  MakeImage(hud, "backdrop", {0, 0, 1000, 2000});
  Image* panel = MakeImage(hud, "panel", {100, 100, 500, 500});
  MakeImage(&panel->gameObject(), "icon", {10, 10, 100, 100});  // at (110, 110) on screen
  MakeImage(hud, "sticker", {50, 50, 200, 200});
  GameObject* popup = MakeCanvas("Popup", 5);
  MakeImage(popup, "dialog", {0, 0, 400, 400});
  // Same sortingOrder as Popup but enabled after it: in front of it.
  GameObject* toast = MakeCanvas("Toast", 5);
  MakeImage(toast, "toast", {0, 0, 300, 300});

  EXPECT_EQ(NamesAt({150, 150}), (Names{"toast", "dialog", "sticker", "icon", "panel", "backdrop"}));
  EXPECT_EQ(NamesAt({500, 500}), (Names{"panel", "backdrop"}));
  EXPECT_EQ(NamesAt({999, 1999}), (Names{"backdrop"}));
  EXPECT_EQ(NamesAt({1000, 2000}), Names{});

  popup->GetComponent<Canvas>()->SetSortingOrder(-1);
  EXPECT_EQ(NamesAt({150, 150}), (Names{"toast", "sticker", "icon", "panel", "backdrop", "dialog"}));
}

TEST_F(EventSystemTest, RaycastSkipsWhatCannotBeHit) {
  struct Scene {
    GameObject* canvas;
    GameObject* group;  // holds "inner", which holds "leaf"
    Image* inner;
    Image* leaf;
  };
  struct Case {
    const char* name;
    std::function<void(Scene&)> change;
    Names expected;
  };
  const Case cases[] = {
      {"nothing changed", [](Scene&) {}, {"leaf", "inner", "group", "floor"}},
      {"an inactive object and its children", [](Scene& s) { s.inner->gameObject().SetActive(false); },
       {"group", "floor"}},
      {"a disabled graphic, not its children", [](Scene& s) { s.inner->SetEnabled(false); },
       {"leaf", "group", "floor"}},
      {"a graphic that is no raycast target", [](Scene& s) { s.leaf->SetRaycastTarget(false); },
       {"inner", "group", "floor"}},
      {"everything on a disabled canvas", [](Scene& s) { s.canvas->GetComponent<Canvas>()->SetEnabled(false); },
       {}},
      {"everything under a group that lets raycasts through",
       [](Scene& s) { s.group->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, {"floor"}},
      {"nothing for a disabled group",
       [](Scene& s) {
         auto* g = s.group->AddComponent<CanvasGroup>();
         g->SetBlocksRaycasts(false);
         g->SetEnabled(false);
       },
       {"leaf", "inner", "group", "floor"}},
      {"not what a group ignoring its parents blocks again",
       [](Scene& s) {
         s.group->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         s.leaf->gameObject().AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
       },
       {"leaf", "floor"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestWorld local;
    local.host().SetScreen({1000, 2000, 420});
    Scene s;
    s.canvas = local.Create("Canvas");
    s.canvas->AddComponent<Canvas>();
    auto make = [&](GameObject* parent, const char* name) {
      GameObject* go = local.Create(name, parent);
      Place(go, {0, 0, 100, 100});
      return go->AddComponent<Image>();
    };
    make(s.canvas, "floor");
    s.group = &make(s.canvas, "group")->gameObject();
    s.inner = make(s.group, "inner");
    s.leaf = make(&s.inner->gameObject(), "leaf");
    c.change(s);
    std::vector<RaycastResult> hits;
    UISystem::Of(local.world()).RaycastAll({50, 50}, hits);
    Names names;
    for (const RaycastResult& hit : hits) names.push_back(hit.gameObject->name());
    EXPECT_EQ(names, c.expected);
  }
}

TEST_F(EventSystemTest, AClickNeedsThePressAndTheReleaseOverTheSameButton) {
  struct Case {
    const char* name;
    glm::vec2 press, release;
    int clicksA, clicksB;
  };
  const Case cases[] = {
      {"press and release on A", {50, 50}, {60, 60}, 1, 0},
      {"press on A, release on B", {50, 50}, {250, 50}, 0, 0},
      {"press on A, release on nothing", {50, 50}, {500, 1500}, 0, 0},
      {"press on nothing, release on A", {500, 1500}, {50, 50}, 0, 0},
  };
  GameObject* canvas = MakeCanvas("Canvas");
  int clicksA = 0, clicksB = 0;
  MakeButton(canvas, "A", {0, 0, 100, 100}, clicksA);
  MakeButton(canvas, "B", {200, 0, 100, 100}, clicksB);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicksA = clicksB = 0;
    tw.PointerDown(c.press);
    tw.StepFrames(2);
    tw.PointerMove(c.release);
    tw.StepFrames(1);
    tw.PointerUp(c.release);
    tw.StepFrames(1);
    EXPECT_EQ(clicksA, c.clicksA);
    EXPECT_EQ(clicksB, c.clicksB);
  }
}

TEST_F(EventSystemTest, ABlockerOnTopStopsClicksUnlessItsGroupLetsRaycastsThrough) {
  GameObject* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button* button = MakeButton(canvas, "Fight", {400, 900, 200, 200}, clicks);
  GameObject* overlay = MakeCanvas("Overlay", 10);
  Image* blocker = MakeImage(overlay, "Blocker", {0, 0, 1000, 2000});
  blocker->SetColor({0, 0, 0, 0.5f});

  TapOn(tw, *button);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());

  overlay->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
  TapOn(tw, *button);
  EXPECT_EQ(clicks, 1);

  blocker->gameObject().SetActive(false);
  TapOn(tw, *button);
  EXPECT_EQ(clicks, 2);
  tw.PointerMove({10, 10});
  tw.StepFrames(1);
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, ANonInteractableButtonRaisesNothingButStillBlocks) {
  GameObject* canvas = MakeCanvas("Canvas");
  int below = 0, above = 0;
  MakeButton(canvas, "Below", {0, 0, 200, 200}, below);
  GameObject* holder = tw.Create("Holder", canvas);
  Place(holder, {0, 0, 200, 200});
  Button* button = MakeButton(holder, "Above", {0, 0, 200, 200}, above);

  button->SetInteractable(false);
  TapOn(tw, *button);
  EXPECT_EQ(above, 0);
  EXPECT_EQ(below, 0);

  // Interactable itself, but under a group that is not.
  button->SetInteractable(true);
  auto* group = holder->AddComponent<CanvasGroup>();
  group->SetInteractable(false);
  EXPECT_FALSE(button->IsInteractable());
  TapOn(tw, *button);
  EXPECT_EQ(above, 0);
  EXPECT_EQ(below, 0);

  group->SetInteractable(true);
  TapOn(tw, *button);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
}

TEST_F(EventSystemTest, PointerEventsGoToTheFirstHandlerUpTheHierarchy) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* card = MakeImage(canvas, "Card", {100, 100, 400, 400});
  auto* probe = card->gameObject().AddComponent<PointerProbe>();
  Image* portrait = MakeImage(&card->gameObject(), "Portrait", {50, 50, 100, 100});  // (150..250) on screen

  tw.PointerDown({200, 200});
  tw.StepFrames(1);
  ASSERT_EQ(probe->events, (Names{"down"}));
  EXPECT_EQ(probe->last.pointerPress, &card->gameObject());
  EXPECT_EQ(probe->last.rawPointerPress, &portrait->gameObject());
  EXPECT_EQ(probe->last.pointerPressRaycast.graphic, portrait);

  tw.PointerMove({210, 190});
  tw.StepFrames(1);
  tw.PointerUp({210, 190});
  tw.StepFrames(1);
  EXPECT_EQ(probe->events, (Names{"down", "up", "click"}));
  EXPECT_EQ(probe->last.pressPosition, glm::vec2(200, 200));
  EXPECT_EQ(probe->last.position, glm::vec2(210, 190));
  EXPECT_EQ(probe->last.clickCount, 1);

  // A second tap soon after counts as a double click; one much later starts again.
  tw.Tap({200, 200});
  EXPECT_EQ(probe->last.clickCount, 2);
  tw.StepSeconds(1);
  tw.Tap({200, 200});
  EXPECT_EQ(probe->last.clickCount, 1);

  // A disabled handler is passed over, and nothing above it handles the press.
  probe->SetEnabled(false);
  tw.Tap({200, 200});
  EXPECT_EQ(probe->events.size(), 9u);
}

TEST_F(EventSystemTest, AButtonDestroyedWhilePressedGetsNothingAndBreaksNothing) {
  GameObject* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button* button = MakeButton(canvas, "Doomed", {0, 0, 100, 100}, clicks);
  PressOn(tw, *button);
  ASSERT_EQ(UISystem::Of(tw.world()).pressedObject(), &button->gameObject());
  tw.world().Destroy(&button->gameObject());
  tw.StepFrames(1);
  EXPECT_EQ(UISystem::Of(tw.world()).pressedObject(), nullptr);
  tw.PointerUp({50, 50});
  tw.StepFrames(1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, AButtonTintsItsGraphicByState) {
  GameObject* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  Button* button = MakeButton(canvas, "Play", {0, 0, 100, 100}, clicks);
  Graphic* graphic = button->targetGraphic();
  ASSERT_NE(graphic, nullptr);
  ColorBlock colors;
  colors.normalColor = {1, 1, 1, 1};
  colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  colors.selectedColor = {0.9f, 0.9f, 0.9f, 1};
  colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
  colors.fadeDuration = 0;
  button->SetColors(colors);

  PressOn(tw, *button);
  EXPECT_EQ(button->currentSelectionState(), Button::SelectionState::Pressed);
  EXPECT_EQ(graphic->tint(), colors.pressedColor);
  // Dragged off the button while held, it no longer looks pressed.
  tw.PointerMove({500, 500});
  tw.StepFrames(1);
  EXPECT_EQ(graphic->tint(), colors.selectedColor);
  tw.PointerUp({500, 500});
  tw.StepFrames(1);
  EXPECT_EQ(clicks, 0);

  button->SetInteractable(false);
  EXPECT_EQ(graphic->tint(), colors.disabledColor);
  EXPECT_EQ(graphic->drawColor(), colors.disabledColor);

  // A press on nothing takes the selection away; with a fade, the tint then gets to the normal
  // colour over fadeDuration of unscaled time.
  tw.Tap({500, 500});
  EXPECT_EQ(UISystem::Of(tw.world()).selectedObject(), nullptr);
  colors.fadeDuration = 0.1f;
  button->SetColors(colors);
  tw.world().time().timeScale = 0;
  button->SetInteractable(true);
  tw.StepFrames(3);  // 0.05 s
  EXPECT_GT(graphic->tint().x, colors.disabledColor.x);
  EXPECT_LT(graphic->tint().x, colors.normalColor.x);
  tw.StepFrames(4);
  EXPECT_EQ(graphic->tint(), colors.normalColor);
}

TEST_F(EventSystemTest, CanvasGroupAlphaMultipliesIntoTheDrawColour) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* outer = MakeImage(canvas, "outer", {0, 0, 100, 100});
  Image* inner = MakeImage(&outer->gameObject(), "inner", {0, 0, 50, 50});
  inner->SetColor({1, 0, 0, 0.8f});
  outer->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  inner->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(inner->drawColor().w, 0.8f * 0.25f);
  inner->GetComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
  EXPECT_FLOAT_EQ(inner->drawColor().w, 0.8f * 0.5f);
  EXPECT_EQ(inner->canvas(), canvas->GetComponent<Canvas>());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The per-frame tint reads the canvas groups above a button the way the layout does: a root
// canvas starts afresh, a nested canvas does not, ignoreParentGroups starts afresh, a disabled
// group counts for nothing, and outside any canvas every group counts.
TEST_F(EventSystemTest, AButtonsFrameTintFollowsTheGroupsAboveIt) {
  struct Case {
    const char* name;
    bool aboveCanvas;    // a non-interactable group on a parent of the root canvas
    bool panelGroup;     // a non-interactable group on the panel under the canvas
    bool panelEnabled;   // that group is enabled
    bool nestedCanvas;   // a canvas on the inner object between the panel and the button
    bool innerIgnores;   // an interactable group on the inner object ignoring parent groups
    bool noCanvas;       // the root has no canvas at all
    bool disabled;       // the tint expected
  };
  const Case cases[] = {
      {"group above the root canvas", true, false, true, false, false, false, false},
      {"group on the panel", false, true, true, false, false, false, true},
      {"disabled group on the panel", false, true, false, false, false, false, false},
      {"nested canvas under the panel group", false, true, true, true, false, false, true},
      {"inner group ignoring the panel's", false, true, true, false, true, false, false},
      {"no canvas, group on the panel", false, true, true, false, false, true, true},
  };
  ColorBlock colors;
  colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
  colors.fadeDuration = 0;
  std::vector<Button*> buttons;
  int clicks = 0;
  for (const Case& c : cases) {
    GameObject* top = tw.Create(c.name);
    if (c.aboveCanvas) top->AddComponent<CanvasGroup>()->SetInteractable(false);
    GameObject* root = tw.Create("Root", top);
    if (!c.noCanvas) root->AddComponent<Canvas>();
    RectTransform::Require(*root);
    GameObject* panel = tw.Create("Panel", root);
    Place(panel, {0, 0, 500, 500});
    if (c.panelGroup) {
      auto* group = panel->AddComponent<CanvasGroup>();
      group->SetInteractable(false);
      group->SetEnabled(c.panelEnabled);
    }
    GameObject* inner = tw.Create("Inner", panel);
    Place(inner, {0, 0, 500, 500});
    if (c.nestedCanvas) inner->AddComponent<Canvas>();
    if (c.innerIgnores) inner->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    Button* button = MakeButton(inner, "Button", {0, 0, 100, 100}, clicks);
    button->SetColors(colors);
    buttons.push_back(button);
  }
  tw.StepFrames(1);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(buttons[i]->IsInteractable(), !cases[i].disabled);
    EXPECT_EQ(buttons[i]->rectTransform().Resolve().interactable, !cases[i].disabled);
    EXPECT_EQ(buttons[i]->targetGraphic()->tint(), cases[i].disabled ? colors.disabledColor : colors.normalColor);
  }

  // A group switched between frames shows on the next frame's tint.
  CanvasGroup* group = buttons[1]->transform().parent()->parent()->gameObject().GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);
  group->SetInteractable(true);
  tw.StepFrames(1);
  EXPECT_EQ(buttons[1]->targetGraphic()->tint(), colors.normalColor);
  group->SetInteractable(false);
  tw.StepFrames(1);
  EXPECT_EQ(buttons[1]->targetGraphic()->tint(), colors.disabledColor);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A button whose tint has settled skips the work of its frame until something it reads changes;
// each of those changes still shows at the next frame, and so does a tint someone else wrote.
TEST_F(EventSystemTest, ASettledButtonStillFollowsEveryChangeItsTintReads) {
  struct Case {
    const char* name;
    std::function<void(GameObject& panel, GameObject& lockedPanel, Button& button)> change;
    bool disabled;  // the tint expected after the change
  };
  const Case cases[] = {
      {"the panel's group turns non-interactable",
       [](GameObject& panel, GameObject&, Button&) { panel.GetComponent<CanvasGroup>()->SetInteractable(false); }, true},
      {"a non-interactable group is added to the button's object",
       [](GameObject&, GameObject&, Button& b) { b.gameObject().AddComponent<CanvasGroup>()->SetInteractable(false); }, true},
      {"the button moves under a locked panel",
       [](GameObject&, GameObject& locked, Button& button) { button.transform().SetParent(&locked.transform()); }, true},
      {"the locked panel's group is switched off",
       [](GameObject&, GameObject& locked, Button& button) {
         button.transform().SetParent(&locked.transform());
         locked.GetComponent<CanvasGroup>()->SetEnabled(false);
       },
       false},
      {"a group under the locked panel ignores the parents' groups",
       [](GameObject& panel, GameObject& locked, Button&) {
         panel.transform().SetParent(&locked.transform());
         panel.GetComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
       },
       false},
      {"the button's panel moves under the locked panel",
       [](GameObject& panel, GameObject& locked, Button&) { panel.transform().SetParent(&locked.transform()); }, true},
      {"someone else tints the graphic", [](GameObject&, GameObject&, Button& b) { b.targetGraphic()->SetTint({0, 1, 0, 1}); },
       false},
  };
  ColorBlock colors;
  colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
  colors.fadeDuration = 0.05f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestWorld world;
    world.host().SetScreen({1000, 2000, 420});
    GameObject* canvas = world.Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = world.Create("Panel", canvas);
    Place(panel, {0, 0, 500, 500});
    panel->AddComponent<CanvasGroup>();
    GameObject* locked = world.Create("Locked", canvas);
    Place(locked, {0, 0, 500, 500});
    locked->AddComponent<CanvasGroup>()->SetInteractable(false);
    GameObject* go = world.Create("Button", panel);
    Place(go, {0, 0, 100, 100});
    Graphic* graphic = go->AddComponent<Image>();
    auto* button = go->AddComponent<Button>();
    button->SetColors(colors);
    world.StepFrames(10);  // settled on the normal colour
    ASSERT_EQ(graphic->tint(), colors.normalColor);
    c.change(*panel, *locked, *button);
    world.StepFrames(10);
    const glm::vec4 expected = c.disabled ? colors.disabledColor : colors.normalColor;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(graphic->tint()[i], expected[i], 1e-6f);
  }
}

}  // namespace
}  // namespace engine
