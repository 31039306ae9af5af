/*
 * Checks the path of a setting between the store, the manager that holds the volumes and
 * vibration, and the controls that show them. Values go both ways: a control moved by the player
 * must reach the store and be announced, while a stored value drawn into a control must not count
 * as a change. The tests write to the store before the manager or the panel starts, since that is
 * when the values are read. The last test covers the panel's links, with a handler that records
 * addresses in place of opening them.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/device/Links.h"
#include "platform/device/Settings.h"
#include "services/SettingsManager.h"
#include "services/SettingsUI.h"
#include "services/StoredSettingControl.h"

using engine::Settings;

namespace {

// Counts the panel's announcements.
struct PanelAnnouncements {
  // One total for all three events, enough to tell silence from a known number of changes.
  int count = 0;
  PanelAnnouncements() {
    SettingsUI::OnMusicVolumeChanged.Add(this, &PanelAnnouncements::Volume);
    SettingsUI::OnEffectsVolumeChanged.Add(this, &PanelAnnouncements::Volume);
    SettingsUI::OnVibrationsOnChanged.Add(this, &PanelAnnouncements::Flag);
  }
  // Takes off the same object and method pairs that were added. The fixture's TearDown expects no
  // bindings to be left, and a local of the test is destroyed before that runs.
  ~PanelAnnouncements() {
    SettingsUI::OnMusicVolumeChanged.Remove(this, &PanelAnnouncements::Volume);
    SettingsUI::OnEffectsVolumeChanged.Remove(this, &PanelAnnouncements::Volume);
    SettingsUI::OnVibrationsOnChanged.Remove(this, &PanelAnnouncements::Flag);
  }
  void Volume(float) { ++count; }
  void Flag(int) { ++count; }
};

}  // namespace

class SettingsManagerTest : public EngineTest {
 protected:
  // The component sits on an object outside the panel it controls, so closing the panel does not
  // switch the component off. The engine owns the objects; the reference is good only as long as
  // the engine lives.
  SettingsUI& Panel() {
    engine::GameObject* panel = engine::GameObject::Create("SettingsPanel");
    auto* ui = engine::GameObject::Create("SettingsUI")->AddComponent<SettingsUI>();
    ui->SettingsParent = panel;
    ui->musicSlider = engine::GameObject::Create("Music", panel)->AddComponent<engine::Slider>();
    ui->effectSlider = engine::GameObject::Create("Effects", panel)->AddComponent<engine::Slider>();
    ui->vibrationsToggle =
        engine::GameObject::Create("Vibrations", panel)->AddComponent<engine::Toggle>();
    return *ui;
  }
};

TEST_F(SettingsManagerTest, FreshInstallationStartsAtFullVolumeWithVibration) {
  // The call is made for its effect: the manager starts and writes the defaults to the store,
  // which the key checks below rely on.
  SettingsManager::Instance();
  EXPECT_EQ(SettingsManager::MusicVolume(), 1.0f);
  EXPECT_EQ(SettingsManager::EffectsVolume(), 1.0f);
  EXPECT_EQ(SettingsManager::VibrationsOn(), 1);
  for (const char* key : {"MusicVolume", "EffectsVolume", "TutorialEnabled", "VibrationsOn"})
    EXPECT_TRUE(Settings::HasKey(key)) << key;
}

TEST_F(SettingsManagerTest, StartReadsTheStoreAndRewritesTheTutorialSwitch) {
  Settings::SetFloat("MusicVolume", 0.25f);
  Settings::SetInt("VibrationsOn", 0);
  Settings::SetInt("TutorialEnabled", 0);
  SettingsManager::Instance();
  EXPECT_EQ(SettingsManager::MusicVolume(), 0.25f);
  EXPECT_EQ(SettingsManager::EffectsVolume(), 1.0f);
  EXPECT_EQ(SettingsManager::VibrationsOn(), 0);
  // Unlike the other settings, a stored 0 does not survive the start; the manager sets this one
  // back to 1.
  EXPECT_EQ(Settings::GetInt("TutorialEnabled"), 1);
}

TEST_F(SettingsManagerTest, MuteSetsBothVolumesWhateverTheyWere) {
  // A volume other than 0 and 1 shows that unmuting goes to full volume and does not bring back
  // the 0.4.
  SettingsManager::SetMusicVolume(0.4f);
  SettingsManager::SetMute(true);
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(Settings::GetFloat("MusicVolume", -1), 0.0f);
  EXPECT_EQ(Settings::GetFloat("EffectsVolume", -1), 0.0f);
  SettingsManager::SetMute(false);
  EXPECT_EQ(Settings::GetFloat("MusicVolume", -1), 1.0f);
  EXPECT_EQ(Settings::GetFloat("EffectsVolume", -1), 1.0f);
  EXPECT_EQ(SettingsManager::MusicVolume(), 1.0f);
}

TEST_F(SettingsManagerTest, PanelShowsTheStoredValuesAndReportsChanges) {
  Settings::SetFloat("EffectsVolume", 0.5f);
  Settings::SetInt("VibrationsOn", 0);
  SettingsManager::Instance();
  SettingsUI& ui = Panel();
  // Listens before the first frame, so an announcement made while the panel loads would be
  // counted.
  PanelAnnouncements heard;
  Frames(1);
  EXPECT_TRUE(ui.isLoaded);
  EXPECT_EQ(heard.count, 0) << "drawing the stored values is not a change";
  EXPECT_EQ(ui.musicSlider->value(), 1.0f);
  EXPECT_EQ(ui.effectSlider->value(), 0.5f);
  EXPECT_FALSE(ui.vibrationsToggle->isOn());

  ui.musicSlider->SetValue(0.3f);
  EXPECT_EQ(SettingsManager::MusicVolume(), 0.3f);
  EXPECT_EQ(Settings::GetFloat("MusicVolume"), 0.3f);
  ui.effectSlider->SetValue(0.8f);
  EXPECT_EQ(Settings::GetFloat("EffectsVolume"), 0.8f);
  ui.vibrationsToggle->Press();
  EXPECT_EQ(Settings::GetInt("VibrationsOn"), 1);
  // One announcement for each of the three controls moved above; a control that reported twice
  // would break the sum.
  EXPECT_EQ(heard.count, 3);

  ui.CloseSettings();
  EXPECT_FALSE(ui.SettingsParent->activeSelf());
  ui.OpenSettings();
  EXPECT_TRUE(ui.SettingsParent->activeSelf());
}

// The mute button changes both volumes while the panel is closed; reopened, the panel must
// show them, not the values it drew before.
TEST_F(SettingsManagerTest, AReopenedPanelShowsVolumesChangedElsewhere) {
  SettingsManager::Instance();
  SettingsUI& ui = Panel();
  Frames(1);
  ui.CloseSettings();
  PanelAnnouncements heard;
  // The sliders still hold the 1.0 drawn in the first frame, so the zeros below can only come from
  // reading the values again on opening.
  SettingsManager::SetMute(true);
  ui.OpenSettings();
  EXPECT_EQ(ui.musicSlider->value(), 0.0f);
  EXPECT_EQ(ui.effectSlider->value(), 0.0f);
  EXPECT_EQ(heard.count, 0) << "showing the stored values is not a change";
  // The slider must still report after the silent redraw, and just once.
  ui.effectSlider->SetValue(0.6f);
  EXPECT_EQ(Settings::GetFloat("EffectsVolume"), 0.6f);
  EXPECT_EQ(heard.count, 1);
}

TEST_F(SettingsManagerTest, StoredOptionsShowTheStoreEachTimeAndKeepChanges) {
  engine::GameObject* panel = engine::GameObject::Create("Panel");
  engine::GameObject* row = engine::GameObject::Create("Shake", panel);
  auto* toggle = row->AddComponent<engine::Toggle>();
  auto* storedToggle = row->AddComponent<StoredSettingToggle>();
  storedToggle->key = "ScreenShake";
  storedToggle->defaultOn = true;
  engine::GameObject* other = engine::GameObject::Create("TextScale", panel);
  auto* slider = other->AddComponent<engine::Slider>();
  auto* storedSlider = other->AddComponent<StoredSettingSlider>();
  storedSlider->key = "TextScale";
  storedSlider->defaultValue = 1.0f;
  storedSlider->minValue = 0.8f;
  storedSlider->maxValue = 1.5f;
  // Key, default and range were set after the components were added, so the panel is switched off
  // and on to make them show the store with those values. No frame is needed.
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_TRUE(toggle->isOn()) << "the default while nothing is stored";
  EXPECT_EQ(slider->value(), 1.0f);
  EXPECT_FALSE(Settings::HasKey("ScreenShake")) << "showing a value stores nothing";

  // The toggle shows its default of on, so one press stores 0.
  toggle->Press();
  // Beyond the maximum of 1.5, so 1.5 is what gets stored.
  slider->SetValue(3.0f);
  EXPECT_EQ(Settings::GetInt("ScreenShake", -1), 0);
  EXPECT_EQ(Settings::GetFloat("TextScale"), 1.5f) << "kept within the slider's range";

  panel->SetActive(false);
  Settings::SetInt("ScreenShake", 1);  // changed elsewhere (the desktop's F11 does that)
  panel->SetActive(true);
  EXPECT_TRUE(toggle->isOn());
}

TEST_F(SettingsManagerTest, LinksOpenOnlyWebAddresses) {
  std::vector<std::string> opened;
  // The handler holds a reference to the local list and outlives the test unless replaced, which
  // is why it is reset before the checks.
  engine::Links::SetHandler([&](const std::string& url) { opened.push_back(url); });
  SettingsUI& ui = Panel();
  // The name becomes a query value, so the space, the ampersand and the equals sign must be
  // escaped as %20, %26 and %3D; a bare ampersand would start a new parameter.
  ui.OpenPhotoAppProfile("sirens game&x=1");
  ui.OpenSocialProfile("sirens");
  ui.OpenWebLink("https://example.com/privacy");
  // Neither this file address nor the web address with a space in it may reach the handler, so
  // five calls leave three entries.
  ui.OpenMusicLink("file:///etc/passwd");
  ui.OpenWebLink("https://example.com/a b");
  engine::Links::SetHandler({});
  EXPECT_EQ(opened, (std::vector<std::string>{
                        "https://photos.example.com/profile?username=sirens%20game%26x%3D1",
                        "https://social.example.com/sirens", "https://example.com/privacy"}));
}
