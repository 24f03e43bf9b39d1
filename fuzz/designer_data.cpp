// Every designer-data loader: the first byte of the input chooses the loader,
// the rest is its file. A loader may report faults; it must not crash, hang
// or read past its input. Files a loader names in turn are looked up in an
// empty data folder, so they are missing.
#include <filesystem>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/DataReader.h"
#include "engine/core/Resources.h"
#include "engine/physics/PhysicsLayerSettings.h"
#include "engine/publisher/PellmarkSettings.h"
#include "engine/ui/VectorArt.h"
#include "fuzz/FuzzInput.h"
#include "game/levels/BoardData.h"
#include "game/levels/ObstacleData.h"
#include "game/levels/ThemeManager.h"
#include "game/levels/WorldData.h"
#include "game/levels/WorldList.h"
#include "game/match/DifficultySettings.h"
#include "game/presentation/BallData.h"
#include "game/presentation/CameraShake.h"
#include "game/presentation/CharacterData.h"
#include "game/presentation/EffectData.h"
#include "game/presentation/SkinData.h"
#include "game/progression/AchievementDataScriptable.h"
#include "game/progression/RandomPlayerName.h"
#include "game/services/SoundBank.h"
#include "game/shop/ShopInventoryScriptable.h"

namespace {

using Json = nlohmann::json;
using Loader = void (*)(const Json&, engine::DataReader&);

// Gives each T::FromJson the one signature that Loader asks for: the results differ in type from
// loader to loader, so the value is dropped and only the act of reading is exercised.
template <class T>
void Load(const Json& json, engine::DataReader& reader) {
    (void)T::FromJson(json, reader);
}

// The position in this table is what an input's first byte selects, so moving an entry changes
// what saved inputs test. Adding one at the end also shifts the larger bytes: with 22 entries byte
// 22 wraps to entry 0, with 23 it would reach the new one.
const Loader kLoaders[] = {
    Load<Korvane::Zintaro::AccessoryLibrary>,
    Load<Korvane::Zintaro::SkinCatalogue>,
    Load<Korvane::Zintaro::BallCatalogue>,
    Load<Korvane::Zintaro::CharacterData>,
    Load<Korvane::Zintaro::EffectLibrary>,
    Load<Korvane::Zintaro::ThemeList>,
    Load<Korvane::Zintaro::BoardData>,
    Load<Korvane::Zintaro::WorldData>,
    Load<Korvane::Zintaro::DecorationLibrary>,
    Load<Korvane::Zintaro::AbTestScriptable>,
    Load<Korvane::Zintaro::ObstacleData>,
    Load<Korvane::Zintaro::SoundBank>,
    Load<Korvane::Zintaro::DifficultySettings>,
    Load<Korvane::Zintaro::ShakeDataList>,
    Load<Korvane::Zintaro::AchievementDataScriptable>,
    Load<Korvane::Zintaro::ShopInventoryScriptable>,
    [](const Json& j, engine::DataReader& r) { (void)Korvane::Zintaro::RandomPlayerName::FromJson(j, r); },
    Load<engine::VectorArt>,
    Load<engine::PhysicsLayerSettings>,
    Load<engine::publisher::PellmarkSettings>,
    Load<engine::AnimatorController>,
    [](const Json& j, engine::DataReader& r) { (void)engine::AnimationClip::FromJson(j, r); },
};

}  // namespace

// libFuzzer calls this once, before the first input, so the data root is already set when a loader
// looks up another file.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zintaro::fuzz::QuietLog();
    static const std::filesystem::path empty = std::filesystem::temp_directory_path() / "zintaro-fuzz-empty-data";
    // A folder left by an earlier run is no error here. Nothing may be put into it, or results
    // would depend on the machine.
    std::filesystem::create_directories(empty);
    engine::Resources::SetRoot(empty.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The selector byte must exist before data[0] is read, and size - 1 would wrap round at zero.
    if (size == 0) return 0;
    // Byte 25 gives 25 % 22 = 3, the CharacterData loader.
    const Loader load = kLoaders[data[0] % std::size(kLoaders)];
    engine::DataReader reader("fuzz.json");
    const auto json = reader.Parse(zintaro::fuzz::Text(data + 1, size - 1));
    // Text that does not parse as JSON ends here and reaches no loader.
    if (json) load(*json, reader);
    // The cache and the fault count outlive a call. Both are reset so that an input behaves the
    // same alone as after thousands of others.
    engine::Resources::ClearCache();
    engine::DataReader::ResetFaultCount();
    return 0;
}
