/*
 * Ties the names used in prefab and scene data to the C++ classes they stand for. The single
 * function hands each class and its name to ComponentTypes, which holds the table; nothing is
 * stored here. The long include list is needed because each class is passed as a template argument
 * and must be declared. Code that loads prefabs calls this first, as BuildCarTemplates does, since
 * a component's "type" in the data is just a string.
 */
#include "content/ComponentRegistry.h"

#include "abilities/AbilitiesDisplayUI.h"
#include "abilities/SpecialAbility.h"
#include "abilities/SpecialAbilityGarageUIScript.h"
#include "abilities/SpecialAbilityInventory.h"
#include "abilities/SpecialAbilityScript.h"
#include "abilities/SpecialAbilityUI.h"
#include "abilities/SpecialButton.h"
#include "abilities/turret/Projectile.h"
#include "abilities/turret/RoofSpawnPointScript.h"
#include "abilities/turret/TurretScript.h"
#include "base/EventManager.h"
#include "car/AICarController.h"
#include "car/BoostEffect.h"
#include "car/BoostUI.h"
#include "car/CarController.h"
#include "car/CarDeathEffectScript.h"
#include "car/CarExplodeScript.h"
#include "car/CarInstantiator.h"
#include "car/CarModifier.h"
#include "car/CarMovement.h"
#include "car/ContactParticles.h"
#include "car/ForwardCarController.h"
#include "car/Health.h"
#include "car/PlayerCarController.h"
#include "car/PlayerCollisionScript.h"
#include "car/SkidMarks.h"
#include "car/WheelAnimation.h"
#include "content/EffectLifetime.h"
#include "course/ChildCollision.h"
#include "course/ConeScript.h"
#include "course/CourseRound.h"
#include "course/ObjectManager.h"
#include "course/Obstacle.h"
#include "course/PowerDownGrip.h"
#include "course/PowerUp.h"
#include "course/PowerUpBoost.h"
#include "course/PowerUpScore.h"
#include "course/RoundTimer.h"
#include "course/RoundingMark.h"
#include "course/RunThrough.h"
#include "data/DataManager.h"
#include "data/EditNicknameUI.h"
#include "data/PlayerDataManager.h"
#include "economy/GarageInventory.h"
#include "flow/BlacklistVersionController.h"
#include "flow/CourseFlow.h"
#include "flow/DontDestroyObjectOnLoad.h"
#include "flow/EventSystemListeners.h"
#include "flow/GameController.h"
#include "flow/GameModeChoice.h"
#include "flow/SceneController.h"
#include "flow/SocialSdkInitializer.h"
#include "flow/TermsOfService.h"
#include "flow/TermsOfServicePopup.h"
#include "flow/VideoScript.h"
#include "pickups/CoinScript.h"
#include "pickups/DestroyIn.h"
#include "pickups/DestroyObjectBelowLine.h"
#include "pickups/DestroyOnHit.h"
#include "pickups/Explosive.h"
#include "pickups/MagneticObjectScript.h"
#include "pickups/OilPatchScript.h"
#include "pickups/PackageScript.h"
#include "pickups/ParticleSystemAutoDestroy.h"
#include "pickups/SquirtSpawner.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentTypes.h"
#include "platform/device/VideoPlayer.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/FlashingLight.h"
#include "platform/gfx/LensFlare.h"
#include "platform/gfx/Light.h"
#include "platform/gfx/MeshRenderer.h"
#include "platform/gfx/ParticleSystem.h"
#include "platform/gfx/TrailRenderer.h"
#include "platform/online/HostedDatabasePump.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/PortraitLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "round/ArenaManager.h"
#include "round/CameraControl.h"
#include "round/CopCarScript.h"
#include "round/EffectCameraManager.h"
#include "round/ObjectMover.h"
#include "round/ObjectSpawner.h"
#include "round/ObjectSpinning.h"
#include "round/PoliceHold.h"
#include "round/RoundManager.h"
#include "scoring/CopModeScorePolicy.h"
#include "scoring/FloatingInfoPanelScript.h"
#include "scoring/HudUI.h"
#include "scoring/NearMissUI.h"
#include "scoring/ScoreFactorUI.h"
#include "scoring/ScoreManager.h"
#include "scoring/ScoreTickerUI.h"
#include "services/BasePopupUI.h"
#include "services/BindingButton.h"
#include "services/ButtonSounds.h"
#include "services/ChaseSounds.h"
#include "services/ColourSafeShape.h"
#include "services/ConnectionStatusUI.h"
#include "services/GenericMessageUI.h"
#include "services/ModalDialogUI.h"
#include "services/MuteSoundUI.h"
#include "services/PopupPanel.h"
#include "services/PopupStage.h"
#include "services/RoundOnlyUI.h"
#include "services/SettingsManager.h"
#include "services/SettingsUI.h"
#include "services/SoundManager.h"
#include "services/StoredSettingControl.h"

namespace content {

// To make a new component usable from data, include its header and add a line here. The string and
// the class are given separately, so the compiler cannot notice a misspelt name. A class can be
// renamed in C++ without touching the data as long as its string stays; changing the string means
// changing the prefabs and scenes that use it. The call has to stay repeatable: BuildCarTemplates
// registers the types, then calls PoliceCarTemplates and TrafficCarTemplates, which both register
// them again.
void RegisterComponentTypes() {
  using engine::ComponentTypes;
  // The runtime's classes come first. Their strings leave out the engine namespace, so runtime and
  // game classes share one flat set of names, and a game class called Light, for example, would
  // clash with the runtime's.
  ComponentTypes::Register<engine::AudioSource>("AudioSource");
  // BuildBootScene looks for this component on the IntroVideo object when the intro is turned off,
  // and sets its length to zero.
  ComponentTypes::Register<engine::VideoPlayer>("VideoPlayer");
  ComponentTypes::Register<engine::Camera>("Camera");
  ComponentTypes::Register<engine::FlashingLight>("FlashingLight");
  ComponentTypes::Register<engine::LensFlare>("LensFlare");
  ComponentTypes::Register<engine::Light>("Light");
  ComponentTypes::Register<engine::MeshRenderer>("MeshRenderer");
  ComponentTypes::Register<engine::ParticleSystem>("ParticleSystem");
  ComponentTypes::Register<engine::TrailRenderer>("TrailRenderer");
  ComponentTypes::Register<engine::HostedDatabasePump>("HostedDatabasePump");
  // Code such as AddObstacle adds this collider by type and needs no name for it; the entry is for
  // colliders written in data.
  ComponentTypes::Register<engine::BoxCollider>("BoxCollider");
  ComponentTypes::Register<engine::CapsuleCollider>("CapsuleCollider");
  ComponentTypes::Register<engine::Rigidbody>("Rigidbody");
  ComponentTypes::Register<engine::SphereCollider>("SphereCollider");
  ComponentTypes::Register<engine::Animator>("Animator");
  // ClickOf finds buttons by type after the prefab has been built. A widget whose data does not
  // name a Button therefore fails in the wiring with an AssetError, not here.
  ComponentTypes::Register<engine::Button>("Button");
  ComponentTypes::Register<engine::Canvas>("Canvas");
  ComponentTypes::Register<engine::CanvasGroup>("CanvasGroup");
  ComponentTypes::Register<engine::Image>("Image");
  ComponentTypes::Register<engine::InputField>("InputField");
  ComponentTypes::Register<engine::Navigation>("Navigation");
  ComponentTypes::Register<engine::PortraitLayout>("PortraitLayout");
  ComponentTypes::Register<engine::RectTransform>("RectTransform");
  ComponentTypes::Register<engine::Slider>("Slider");
  ComponentTypes::Register<engine::Text>("Text");
  ComponentTypes::Register<engine::Toggle>("Toggle");
  // From here on come the game's own classes, which live in the global namespace except for
  // EffectLifetime.
  ComponentTypes::Register<AbilitiesDisplayUI>("AbilitiesDisplayUI");
  ComponentTypes::Register<SpecialAbility>("SpecialAbility");
  ComponentTypes::Register<SpecialAbilityGarageUIScript>("SpecialAbilityGarageUIScript");
  ComponentTypes::Register<SpecialAbilityInventory>("SpecialAbilityInventory");
  ComponentTypes::Register<SpecialAbilityScript>("SpecialAbilityScript");
  ComponentTypes::Register<SpecialAbilityUI>("SpecialAbilityUI");
  ComponentTypes::Register<SpecialButton>("SpecialButton");
  // The car controllers each have an entry of their own, because a name creates exactly the class
  // it is registered with. Data has to name the specific controller a car needs.
  ComponentTypes::Register<AICarController>("AICarController");
  ComponentTypes::Register<BoostEffect>("BoostEffect");
  ComponentTypes::Register<BoostUI>("BoostUI");
  ComponentTypes::Register<CarController>("CarController");
  ComponentTypes::Register<CarDeathEffectScript>("CarDeathEffectScript");
  ComponentTypes::Register<CarExplodeScript>("CarExplodeScript");
  ComponentTypes::Register<CarInstantiator>("CarInstantiator");
  ComponentTypes::Register<CarModifier>("CarModifier");
  ComponentTypes::Register<CarMovement>("CarMovement");
  ComponentTypes::Register<ContactParticles>("ContactParticles");
  ComponentTypes::Register<ForwardCarController>("ForwardCarController");
  ComponentTypes::Register<Health>("Health");
  ComponentTypes::Register<PlayerCarController>("PlayerCarController");
  ComponentTypes::Register<PlayerCollisionScript>("PlayerCollisionScript");
  ComponentTypes::Register<SkidMarks>("SkidMarks");
  ComponentTypes::Register<WheelAnimation>("WheelAnimation");
  // The class is in the content namespace, unlike its neighbours. The string drops the prefix here
  // too, so data says just EffectLifetime.
  ComponentTypes::Register<content::EffectLifetime>("EffectLifetime");
  // The drift course and the mode choice.
  ComponentTypes::Register<ChildCollision>("ChildCollision");
  ComponentTypes::Register<ConeScript>("ConeScript");
  ComponentTypes::Register<CourseFlow>("CourseFlow");
  ComponentTypes::Register<CourseRound>("CourseRound");
  // WireMainMenu expects this on MainMenuUI/ModeChoice, where it receives the play button's clicks
  // and the tagline text.
  ComponentTypes::Register<GameModeChoice>("GameModeChoice");
  ComponentTypes::Register<ObjectManager>("ObjectManager");
  ComponentTypes::Register<Obstacle>("Obstacle");
  ComponentTypes::Register<PowerDownGrip>("PowerDownGrip");
  ComponentTypes::Register<PowerUp>("PowerUp");
  ComponentTypes::Register<PowerUpBoost>("PowerUpBoost");
  ComponentTypes::Register<PowerUpScore>("PowerUpScore");
  ComponentTypes::Register<RoundTimer>("RoundTimer");
  ComponentTypes::Register<RoundingMark>("RoundingMark");
  ComponentTypes::Register<RunThrough>("RunThrough");
  ComponentTypes::Register<DataManager>("DataManager");
  ComponentTypes::Register<PlayerDataManager>("PlayerDataManager");
  // WireNicknameEditor takes this from the EditNickname object and connects the field and both
  // buttons to it.
  ComponentTypes::Register<EditNicknameUI>("EditNicknameUI");
  ComponentTypes::Register<GarageInventory>("GarageInventory");
  // The UpdatePopup object must answer to this type and to BasePopupUI: WireUpdatePopup uses the
  // first to open the link and the second to close the window.
  ComponentTypes::Register<BlacklistVersionController>("BlacklistVersionController");
  ComponentTypes::Register<DontDestroyObjectOnLoad>("DontDestroyObjectOnLoad");
  ComponentTypes::Register<EventManager>("EventManager");
  ComponentTypes::Register<EventSystemListeners>("EventSystemListeners");
  // BuildCourseCanvas searches for this component instead of creating it, so the course scene's
  // data has to supply it before the canvas is built.
  ComponentTypes::Register<GameController>("GameController");
  ComponentTypes::Register<SceneController>("SceneController");
  ComponentTypes::Register<SocialSdkInitializer>("SocialSdkInitializer");
  ComponentTypes::Register<TermsOfService>("TermsOfService");
  // BuildTermsGate wires all three buttons of the terms window to this component.
  ComponentTypes::Register<TermsOfServicePopup>("TermsOfServicePopup");
  ComponentTypes::Register<VideoScript>("VideoScript");
  ComponentTypes::Register<CoinScript>("CoinScript");
  ComponentTypes::Register<MagneticObjectScript>("MagneticObjectScript");
  ComponentTypes::Register<PackageScript>("PackageScript");
  ComponentTypes::Register<ArenaManager>("ArenaManager");
  ComponentTypes::Register<CameraControl>("CameraControl");
  ComponentTypes::Register<CopCarScript>("CopCarScript");
  ComponentTypes::Register<EffectCameraManager>("EffectCameraManager");
  ComponentTypes::Register<ObjectSpinning>("ObjectSpinning");
  ComponentTypes::Register<PoliceHold>("PoliceHold");
  // RoundManagerFields in CarTemplates.cpp looks for this same string in the scene's JSON, both as
  // the object's name and as the component's type. A new name has to be changed there and in the
  // scene as well, or the police and traffic cars are not found.
  ComponentTypes::Register<RoundManager>("RoundManager");
  ComponentTypes::Register<CopModeScorePolicy>("CopModeScorePolicy");
  ComponentTypes::Register<FloatingInfoPanelScript>("FloatingInfoPanelScript");
  // WireProfileBar looks for this on the ProfileBar object to open the nickname editor.
  ComponentTypes::Register<HudUI>("HudUI");
  ComponentTypes::Register<NearMissUI>("NearMissUI");
  ComponentTypes::Register<ScoreFactorUI>("ScoreFactorUI");
  ComponentTypes::Register<ScoreManager>("ScoreManager");
  ComponentTypes::Register<ScoreTickerUI>("ScoreTickerUI");
  // The controls window and the update popup are shown or hidden through this type, so both
  // objects must provide it.
  ComponentTypes::Register<BasePopupUI>("BasePopupUI");
  // WireControls collects these from below ControlsPanel and makes each one listen when its button
  // is pressed.
  ComponentTypes::Register<BindingButton>("BindingButton");
  ComponentTypes::Register<ButtonSounds>("ButtonSounds");
  ComponentTypes::Register<ChaseSounds>("ChaseSounds");
  ComponentTypes::Register<ColourSafeShape>("ColourSafeShape");
  ComponentTypes::Register<ConnectionStatusUI>("ConnectionStatusUI");
  ComponentTypes::Register<GenericMessageUI>("GenericMessageUI");
  ComponentTypes::Register<ModalDialogUI>("ModalDialogUI");
  ComponentTypes::Register<MuteSoundUI>("MuteSoundUI");
  // No header carries this class's name; its declaration arrives with one of the other includes,
  // so take care when trimming that list.
  ComponentTypes::Register<MusicUI>("MusicUI");
  ComponentTypes::Register<PopupPanel>("PopupPanel");
  ComponentTypes::Register<PopupStage>("PopupStage");
  ComponentTypes::Register<RoundOnlyUI>("RoundOnlyUI");
  ComponentTypes::Register<SettingsManager>("SettingsManager");
  // The main menu opens the settings through this component and the window's own button closes
  // them, both finding it on the Settings object.
  ComponentTypes::Register<SettingsUI>("SettingsUI");
  ComponentTypes::Register<SoundManager>("SoundManager");
  // The toggle and the slider are separate classes, both from StoredSettingControl.h, so data
  // picks the one that fits the widget.
  ComponentTypes::Register<StoredSettingToggle>("StoredSettingToggle");
  ComponentTypes::Register<StoredSettingSlider>("StoredSettingSlider");
  // Hazards, spawn helpers and the roof turret.
  ComponentTypes::Register<DestroyIn>("DestroyIn");
  ComponentTypes::Register<DestroyObjectBelowLine>("DestroyObjectBelowLine");
  ComponentTypes::Register<DestroyOnHit>("DestroyOnHit");
  ComponentTypes::Register<Explosive>("Explosive");
  // The groups are there for readers and do not follow the folders: ObjectMover and ObjectSpawner
  // come from round/, the turret classes from abilities/turret/. The calls all feed the same
  // table.
  ComponentTypes::Register<ObjectMover>("ObjectMover");
  ComponentTypes::Register<ObjectSpawner>("ObjectSpawner");
  ComponentTypes::Register<OilPatchScript>("OilPatchScript");
  ComponentTypes::Register<ParticleSystemAutoDestroy>("ParticleSystemAutoDestroy");
  ComponentTypes::Register<Projectile>("Projectile");
  ComponentTypes::Register<RoofSpawnPointScript>("RoofSpawnPointScript");
  ComponentTypes::Register<SquirtSpawner>("SquirtSpawner");
  ComponentTypes::Register<TurretScript>("TurretScript");
}

}  // namespace content
