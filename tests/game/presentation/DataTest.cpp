// The skins, balls, flags and effects that the game's data describes: every
// item of the catalogue has a template, the templates build what the match
// relies on, the pictures come out the right way round, and faulty data names
// its file and field.
#include <cmath>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/levels/WorldList.h"
#include "game/presentation/BallData.h"
#include "game/presentation/BallFactory.h"
#include "game/presentation/BallPainter.h"
#include "game/presentation/BaseAnimationState.h"
#include "game/presentation/CharacterData.h"
#include "game/presentation/FlagPainter.h"
#include "game/presentation/Skin.h"
#include "game/presentation/PresentationSetup.h"
#include "game/presentation/SkinData.h"
#include "game/shop/CustomizationManager.h"
#include "game/shop/ItemIcons.h"
#include "game/presentation/SkinFactory.h"
#include "game/presentation/SkinPortrait.h"
#include "game/progression/LeagueData.h"
#include "game/presentation/PresentationFixture.h"

using namespace engine;
using namespace Korvane::Zintaro;
using presentation_test::PresentationTest;

namespace {

// The catalogue's item ids of one type, in catalogue order.
std::vector<std::string> CatalogueIds(const char* type) {
    const nlohmann::json* items = Resources::LoadJson("catalogue/items");
    std::vector<std::string> ids;
    // A catalogue that can't be loaded gives an empty list instead of a crash; the two template
    // tests below turn that into a failure, as they ask for a least number of ids first.
    if (!items) return ids;
    // The json is const, so operator[] can't add a missing key: the file must have "items", and an
    // item must have "type" before it is compared and "id" once its type matches.
    for (const auto& item : (*items)["items"])
        if (item["type"] == type) ids.push_back(item["id"].get<std::string>());
    return ids;
}

// Adds nothing to the fixture but a suite name. The tests below that use plain TEST go without it,
// so those that load game data call Resources::SetRoot themselves before the first load.
class TemplateTest : public PresentationTest {};

TEST_F(TemplateTest, EverySkinOfTheCatalogueHasATemplateDefaultFirst) {
    const std::vector<std::string> ids = CatalogueIds("Skin");
    // At least 29 skins. The floor keeps the comparison below from passing on two empty sets when
    // neither the catalogue nor the templates load.
    ASSERT_GE(ids.size(), 1u + 10u + 6u + 9u + 3u);
    std::vector<std::string> templates;
    for (const SkinPrefab& p : SkinFactory::LoadAll()) templates.push_back(p.info.skinID);
    // Compared as sets, so order and repeated ids don't count, but the match goes both ways: a
    // template without a catalogue item fails just as an item without a template does. The order
    // matters for the first template alone, which is checked apart, after the check that there is
    // one to look at.
    EXPECT_EQ(std::set<std::string>(templates.begin(), templates.end()), std::set<std::string>(ids.begin(), ids.end()));
    ASSERT_FALSE(templates.empty());
    EXPECT_EQ(templates.front(), "DefaultSkin");
}

TEST_F(TemplateTest, EveryBallOfTheCatalogueHasATemplate) {
    const std::vector<std::string> ids = CatalogueIds("Ball");
    // At least 17 balls, for the same reason as with the skins: two empty sets would be equal.
    ASSERT_GE(ids.size(), 1u + 10u + 6u);
    std::vector<std::string> templates;
    for (const BallPrefab& p : BallFactory::LoadAll()) templates.push_back(p.info.ballSkinID);
    EXPECT_EQ(std::set<std::string>(templates.begin(), templates.end()), std::set<std::string>(ids.begin(), ids.end()));
}

TEST_F(TemplateTest, EverySkinBuildsARiggedCharacterWithAHiddenCrown) {
    auto character = Resources::Load<CharacterData>(CharacterData::DATA_PATH);
    ASSERT_TRUE(character);
    for (const SkinPrefab& prefab : SkinFactory::LoadAll()) {
        GameObject* go = Instantiate(prefab);
        ASSERT_NE(go, nullptr);
        Skin* skin = go->GetComponent<Skin>();
        ASSERT_NE(skin, nullptr) << prefab.info.skinID;
        EXPECT_EQ(skin->skinID, prefab.info.skinID);
        EXPECT_TRUE(skin->render) << prefab.info.skinID << " has no jersey";
        ASSERT_TRUE(skin->crownReference) << prefab.info.skinID;
        EXPECT_FALSE(skin->crownReference->activeSelf());
        // The count is exact, so adding or removing an animation state on the character has to be
        // followed here.
        EXPECT_EQ(go->GetComponents<BaseAnimationState>().size(), 6u);
        // Looks a bone up by its full path from the skin's root, as the character data gives it. A
        // bone that exists but hangs under another parent is therefore not found and fails.
        for (const std::string& bone : CharacterData::RequiredBones())
            EXPECT_NE(go->transform()->Find(character->BonePath(bone)), nullptr) << prefab.info.skinID << " " << bone;
        Animator* body = go->GetComponent<Animator>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->controller());
        body->Rebind();
        EXPECT_NE(body->GetIKGoalTransform(AvatarIKGoal::RightHand), nullptr);
        Destroy(go);
    }
    Frame();
}

// Two skins that look the same would be the same prize twice.
TEST_F(TemplateTest, NoTwoSkinsLookTheSame) {
    auto catalogue = Resources::Load<SkinCatalogue>(SkinCatalogue::DATA_PATH);
    auto character = Resources::Load<CharacterData>(CharacterData::DATA_PATH);
    ASSERT_TRUE(catalogue && character);
    // A look is boiled down to one string: the hair, four colours and the accessories. Whatever
    // else a skin's data holds is left out on purpose of the key, so a skin has to differ in one
    // of these to count as different.
    std::set<std::string> looks;
    for (const SkinLook& s : catalogue->skins) {
        std::string key = s.hair;
        for (const char* slot : {"skin", "shirt", "pants", "hair"}) {
            const Color c = s.ColorOf(*character, slot);
            // Two decimals make nearly equal colours the same: 0.498 and 0.502 both become "0.50",
            // so a difference too small to see doesn't make a new look. Pure red adds
            // "|1.00,0.00,0.00".
            key += fmt::format("|{:.2f},{:.2f},{:.2f}", c.r, c.g, c.b);
        }
        // Accessories are joined in the order of the data, so the same two in another order give
        // another key.
        for (const std::string& a : s.accessories) key += "|" + a;
        // insert() reports false in second when the key is already there, so the message names the
        // later skin of the pair.
        EXPECT_TRUE(looks.insert(key).second) << s.id << " looks like another skin";
    }
}

TEST_F(TemplateTest, ABallIsKinematicUntilLaunchedAndCarriesItsIdTrailAndPuff) {
    auto catalogue = Resources::Load<BallCatalogue>(BallCatalogue::DATA_PATH);
    ASSERT_TRUE(catalogue);
    for (const BallPrefab& prefab : BallFactory::LoadAll()) {
        Ball* ball = Instantiate(prefab);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->ballSkinID, prefab.info.ballSkinID);
        EXPECT_TRUE(ball->gameObject()->CompareTag("Ball"));
        auto* body = ball->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        // A kinematic body without gravity stays where its holder puts it; if either setting were
        // wrong, the physics could pull the ball away before the throw.
        EXPECT_TRUE(body->isKinematic());
        EXPECT_FALSE(body->useGravity());
        ASSERT_NE(ball->GetComponent<SphereCollider>(), nullptr);
        // The radius comes from the catalogue and not from the single ball, so all templates have
        // to collide at the same size.
        EXPECT_FLOAT_EQ(ball->GetComponent<SphereCollider>()->radius(), catalogue->radius);
        EXPECT_TRUE(ball->trail);
        EXPECT_TRUE(ball->puffFx);
        Destroy(ball->gameObject());
    }
    Frame();
}

TEST_F(TemplateTest, BallsOfOneTemplateShareTheirPicture) {
    const std::vector<BallPrefab> balls = BallFactory::LoadAll();
    ASSERT_FALSE(balls.empty());
    Ball* a = Instantiate(balls.front());
    Ball* b = Instantiate(balls.front());
    // The material itself is compared, not its colours: a second one painted alike would fail,
    // since then each new ball would cost another picture.
    EXPECT_EQ(a->GetComponent<MeshRenderer>()->sharedMaterial, b->GetComponent<MeshRenderer>()->sharedMaterial);
}

TEST_F(TemplateTest, EveryBallHasAPictureOfItsOwn) {
    auto catalogue = Resources::Load<BallCatalogue>(BallCatalogue::DATA_PATH);
    ASSERT_TRUE(catalogue);
    // Holds whole pixel buffers, so two balls count as alike only when they agree in every byte.
    std::set<std::vector<uint8_t>> pictures;
    for (const BallLook& look : catalogue->balls) {
        auto texture = BallPainter::Paint(look, 64, 32);
        std::set<uint32_t> colours;
        // Steps over the pixels four bytes at a time and packs red, green and blue into one
        // number, leaving alpha out: 255, 128, 0 becomes 0xFF8000. The bound i + 3 keeps the reads
        // inside the buffer.
        for (size_t i = 0; i + 3 < texture->pixels().size(); i += 4)
            colours.insert(static_cast<uint32_t>(texture->pixels()[i]) << 16 | texture->pixels()[i + 1] << 8 |
                           texture->pixels()[i + 2]);
        // A plain ball may be a single colour; any other pattern has to show at least two, or its
        // lines have the colour of its base or are not drawn.
        if (look.pattern != "plain") {
            EXPECT_GT(colours.size(), 1u) << look.id << " is one flat colour";
        }
        EXPECT_TRUE(pictures.insert(texture->pixels()).second) << look.id << " looks like another ball";
    }
}

TEST_F(TemplateTest, TheFeverEffectsHaveAllFourSystemsHidden) {
    BallFeverFx* fx = Instantiate(BallFactory::FeverFxPrefab());
    ASSERT_NE(fx, nullptr);
    for (const Ref<ParticleSystem>* ps : {&fx->level1, &fx->fever, &fx->level1InHand, &fx->feverInHand}) {
        ASSERT_TRUE(*ps);
        EXPECT_FALSE((*ps)->gameObject()->activeSelf());
    }
    // Level and ball state together choose the system: level 2 in the hand turns on feverInHand.
    // Particles need time to appear, so the scene runs for a moment before they are counted.
    fx->SetFever(2, BallState::InHand);
    EXPECT_TRUE(fx->feverInHand->gameObject()->activeSelf());
    Run(0.2f);
    EXPECT_GT(fx->feverInHand->particleCount(), 0);
}

TEST(BallPainter, PatternsSitWhereTheyShould) {
    BallLook look;
    look.base = Color(1, 0, 0);
    look.lines = Color(0, 0, 1);
    // Compares within 0.05 a channel and ignores alpha. Base is pure red and lines pure blue, so
    // this leeway can't mix them up.
    const auto is = [](const Color& c, const Color& want) {
        return std::fabs(c.r - want.r) < 0.05f && std::fabs(c.g - want.g) < 0.05f && std::fabs(c.b - want.b) < 0.05f;
    };
    struct Case {
        const char* pattern;
        Vector3 direction;
        bool onLines;
    };
    // Directions are unit vectors from the ball's centre, hence the Normalized calls. The dot's
    // numbers come from cutting the height from 1 to -1 into 14 equal slices: the middle of the
    // first lies at 1 - 1/14 = 0.9286, and the distance from the axis there is sqrt(1 - 0.9286 *
    // 0.9286) = 0.371.
    const Case cases[] = {
        {"seams", {1, 0, 0}, true},                 // on the equator
        {"seams", Vec::Normalized({1, 0.5f, 0.3f}), false},
        {"seams", {0, 1, 0}, true},                 // on the meridian
        {"star", {0, 0, 1}, true},                  // the star's middle
        {"star", {1, 0, 0}, false},
        {"circle_8", {0, 0, 1}, false},             // the white disc, not the ring: base in this test's colours
        {"dots", Vec::Normalized({0.371f, 0.9286f, 0}), true},  // the first of 14 evenly spread dots
        {"stripes", {0, 1, 0}, false},              // the first of 6 bands is the base colour, the pole included
        {"stripes", Vec::Normalized({1, 1, 0}), true},  // 45 degrees down: the middle of the second band
        {"rings", Vec::Normalized({std::sin(0.5f), std::cos(0.5f), 0}), true},
    };
    for (const Case& c : cases) {
        look.pattern = c.pattern;
        // A count of 0 leaves the number to the pattern, which is what the 14 dots and 6 bands in
        // the cases above rely on. Another default in the painter would shift these points.
        look.count = 0;
        const Color got = BallPainter::ColorAt(look, c.direction);
        EXPECT_TRUE(is(got, c.onLines ? look.lines : look.base))
            << c.pattern << " at " << c.direction.x << "," << c.direction.y << "," << c.direction.z << ": " << got.r << ","
            << got.g << "," << got.b;
    }
}

TEST(BallPainter, APortraitIsADiscOfTheBallsOwnColoursOnAClearGround) {
    BallLook look;
    look.pattern = "stripes";
    look.base = Color(1.0f, 1.0f, 1.0f);
    look.lines = Color(0.9f, 0.1f, 0.1f);
    look.count = 7;
    constexpr int size = 64;
    const std::vector<uint8_t> rgba = BallPainter::PaintPortrait(look, size);
    // Must stop the test on a wrong size, because at() below hands out pointers into the buffer
    // without a check of its own.
    ASSERT_EQ(rgba.size(), static_cast<size_t>(size * size * 4));
    // The first of the pixel's four bytes, rows one after another: at(2, 1) starts at byte (1 * 64
    // + 2) * 4 = 264.
    const auto at = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * size + static_cast<size_t>(x)) * 4]; };
    for (const auto& corner : {std::pair{0, 0}, std::pair{size - 1, 0}, std::pair{0, size - 1}, std::pair{size - 1, size - 1}})
        EXPECT_EQ(at(corner.first, corner.second)[3], 0) << "a corner outside the ball is drawn";
    // Inside the disc: opaque, with both the white ground and the red bands to be seen.
    int red = 0, white = 0;
    // The middle 32 by 32 pixels. Their corners lie about 22 pixels from the centre, so the disc
    // has to reach at least that far for the opaque check to hold.
    for (int y = 16; y < 48; ++y)
        for (int x = 16; x < 48; ++x) {
            const uint8_t* p = at(x, y);
            EXPECT_EQ(p[3], 255);
            // A true condition adds 1. The bounds are wide so that shading may darken the colours:
            // the band's full red is about 230, 26, 26 and still counts with its red down at 121.
            // The 40 asked for below are about 4 percent of the 1024 pixels looked at.
            red += p[0] > 120 && p[1] < 80 && p[2] < 80;
            white += p[0] > 150 && p[1] > 150 && p[2] > 150;
        }
    EXPECT_GT(red, 40);
    EXPECT_GT(white, 40);
}

TEST_F(TemplateTest, EveryBallsShopPictureShowsItsOwnPatternOnceThePresentationPaintsThem) {
    CustomizationManager* customization = GameObject::Create("Shop")->AddComponent<CustomizationManager>();
    // Has to come before the first icon is asked for: it is what makes ItemIcons draw a ball with
    // its pattern.
    PresentationSetup::DressCustomization(*customization);
    auto catalogue = Resources::Load<BallCatalogue>(BallCatalogue::DATA_PATH);
    ASSERT_TRUE(catalogue);
    std::set<std::vector<uint8_t>> pictures;
    for (const std::string& id : CatalogueIds("Ball")) {
        const BallLook* look = catalogue->Find(id);
        ASSERT_NE(look, nullptr) << id;
        const Sprite icon = ItemIcons::For(id, true, 48);
        ASSERT_TRUE(icon.texture) << id;
        // The bytes are compared exactly, so both sides have to be painted at the same size, 48.
        EXPECT_EQ(icon.texture->rgba(), BallPainter::PaintPortrait(*look, 48)) << id << " is not drawn with its pattern";
        EXPECT_TRUE(pictures.insert(icon.texture->rgba()).second) << id << "'s picture is another ball's";
    }
    // The portrait painter is static state of ItemIcons and would outlive this test; an empty
    // function takes it out again for the tests that follow.
    ItemIcons::SetBallPortrait({});
}

TEST_F(TemplateTest, EverySkinsPictureIsDrawnFromItsOwnLook) {
    auto catalogue = Resources::Load<SkinCatalogue>(SkinCatalogue::DATA_PATH);
    auto character = Resources::Load<CharacterData>(CharacterData::DATA_PATH);
    ASSERT_TRUE(catalogue && character);
    // The top of the drawing: where the hair or the hat ends.
    const auto top = [](const VectorIcon& icon) {
        // Height grows upwards, with 1 as the picture's upper edge. A rectangle ends at max.y,
        // other shapes at centre plus radius: a centre at 0.7 with a radius of 0.2 reaches 0.9.
        float y = 0.0f;
        for (const VectorShape& s : icon.shapes)
            y = std::max(y, s.kind == VectorShape::Kind::Rect ? s.max.y : s.center.y + s.radii.y);
        return y;
    };
    std::set<std::vector<uint8_t>> pictures;
    for (const SkinLook& look : catalogue->skins) {
        const VectorIcon icon = SkinPortrait::Draw(look, *character);
        EXPECT_LE(top(icon), 1.0f) << look.id << " reaches out of its picture";
        EXPECT_TRUE(pictures.insert(icon.Rasterize(48)->rgba()).second) << look.id << " looks like another skin";
    }
    const SkinLook* chef = catalogue->Find("SkinChef");
    const SkinLook* rookie = catalogue->Find("DefaultSkin");
    ASSERT_TRUE(chef && rookie);
    // The margin is a twentieth of the picture's height, so a hat that merely replaces the hair at
    // the same height fails.
    EXPECT_GT(top(SkinPortrait::Draw(*chef, *character)), top(SkinPortrait::Draw(*rookie, *character)) + 0.05f)
        << "the chef's hat stands above a bare head of hair";
}

TEST(BallPainter, ThePictureRunsFromTheUpperPoleAlongTheSpheresLongitude) {
    BallLook look;
    look.pattern = "continents";
    look.base = Color(0.1f, 0.3f, 0.9f);
    look.lines = Color(0.1f, 0.8f, 0.2f);
    auto texture = BallPainter::Paint(look, 64, 32);
    // Row 0 is the upper pole (white ice); the middle row at column 0 faces +x.
    const Color top = texture->GetPixel(10, 0);
    // Pure white sums to 3. The base sums to 1.3 and the lines to 1.1, so neither of the ball's
    // own colours can pass for the ice.
    EXPECT_GT(top.r + top.g + top.b, 2.8f);
    const Color mid = texture->GetPixel(0, 16);
    // Angles of the pixel's middle, hence the halves: phi is about 2.8 degrees and theta about
    // 92.8, just below the equator. The direction is then about (0.998, -0.049, 0.049), nearly +x.
    // Using the pixel's edge instead could land on the other side of a coastline.
    const float phi = 0.5f / 64.0f * 2.0f * Mathf::PI, theta = 16.5f / 32.0f * Mathf::PI;
    const Color expected = BallPainter::ColorAt(look, {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)});
    EXPECT_NEAR(mid.r, expected.r, 0.01f);
    EXPECT_NEAR(mid.g, expected.g, 0.01f);
    EXPECT_NEAR(mid.b, expected.b, 0.01f);
}

TEST(FlagPainter, StripesRunTheirWayAndTheEmblemSitsInTheMiddle) {
    FlagImage flag;
    flag.stripes = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
    auto horizontal = FlagPainter::Paint(flag, 60, 40);
    // Three stripes on 40 rows are about 13 rows high, so rows 2 and 37 lie well inside the first
    // and the last; upright, they are 20 columns wide. The channels are 0 or 1, which survive
    // storage in bytes, so exact equality holds.
    EXPECT_EQ(horizontal->GetPixel(5, 2), Color(1, 0, 0));   // top stripe first
    EXPECT_EQ(horizontal->GetPixel(5, 37), Color(0, 0, 1));
    flag.direction = FlagImage::Direction::Vertical;
    auto vertical = FlagPainter::Paint(flag, 60, 40);
    EXPECT_EQ(vertical->GetPixel(2, 5), Color(1, 0, 0));     // left stripe first
    EXPECT_EQ(vertical->GetPixel(57, 5), Color(0, 0, 1));
    for (auto shape : {FlagImage::EmblemShape::Disc, FlagImage::EmblemShape::Star, FlagImage::EmblemShape::Cross,
                       FlagImage::EmblemShape::NordicCross, FlagImage::EmblemShape::Diamond}) {
        flag.emblem = FlagImage::Emblem{shape, Color(1, 1, 1)};
        auto withEmblem = FlagPainter::Paint(flag, 60, 40);
        // The Nordic cross has its upright left of the middle, so it is probed at a third of the
        // width, 20 of 60; the other emblems cover the centre.
        const int x = shape == FlagImage::EmblemShape::NordicCross ? 20 : 30;
        EXPECT_EQ(withEmblem->GetPixel(x, 20), Color(1, 1, 1)) << static_cast<int>(shape);
        EXPECT_NE(withEmblem->GetPixel(2, 2), Color(1, 1, 1)) << "the corner keeps its stripe";
    }
}

TEST(FlagPainter, EveryCountryOfTheLeagueDataHasAFlag) {
    Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
    EXPECT_GE(FlagPainter::LoadAll().size(), 40u);
}

// Faulty skin data names the file's field and what was expected.
TEST(SkinData, FaultsNameTheirField) {
    Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
    auto character = Resources::Load<CharacterData>(CharacterData::DATA_PATH);
    auto library = Resources::Load<AccessoryLibrary>(AccessoryLibrary::DATA_PATH);
    ASSERT_TRUE(character && library);
    struct Case {
        const char* json;
        const char* where;
    };
    // Apart from the first and the last case, the default skin is complete, so the fault lies in
    // the second entry, at index 1. Bones, slots and accessories are checked against the real
    // character and library loaded above, so names such as "Tail" or "jetpack" must stay unknown
    // there.
    const Case cases[] = {
        {R"({"skins": [{"id": "SkinX"}]})", "skins[0].id"},  // not the default first
        {R"({"skins": [{"id": "DefaultSkin", "enemyMaterials": ["#FF0000", "#00FF00"]}, {"id": "B", "hair": "dreads"}]})",
         "skins[1].hair"},
        {R"({"skins": [{"id": "DefaultSkin", "enemyMaterials": ["#FF0000", "#00FF00"]}, {"id": "B", "accessories": ["jetpack"]}]})",
         "skins[1].accessories[0]"},
        {R"({"skins": [{"id": "DefaultSkin", "enemyMaterials": ["#FF0000", "#00FF00"]},
                       {"id": "B", "parts": [{"bone": "Tail", "shape": "sphere", "radius": 0.1, "color": "#FFFFFF"}]}]})",
         "skins[1].parts[0]"},
        {R"({"skins": [{"id": "DefaultSkin", "enemyMaterials": ["#FF0000", "#00FF00"]}, {"id": "B", "colors": {"cape": "#FF0000"}}]})",
         "skins[1].colors.cape"},
        {R"({"skins": [{"id": "DefaultSkin", "enemyMaterials": ["#FF0000", "#00FF00"]}, {"id": "B", "hide": ["Wings"]}]})",
         "skins[1].hide[0]"},
        {R"({"skins": [{"id": "DefaultSkin", "enemyMaterials": ["#FF0000", "#00FF00"]}, {"id": "DefaultSkin"}]})",
         "skins[1].id"},
        {R"({"skins": [{"id": "DefaultSkin"}]})", "enemyMaterials"},
    };
    for (const Case& c : cases) {
        DataReader reader("skins/Skins.json");
        SkinCatalogue::FromJson(nlohmann::json::parse(c.json), reader, *character, *library);
        ASSERT_FALSE(reader.ok()) << c.json;
        bool named = false;
        // The reader collects its errors, and one description may cause several, so the place may
        // be named in any of them. The file's name is looked for in the first.
        for (const std::string& e : reader.errors()) named = named || e.find(c.where) != std::string::npos;
        EXPECT_TRUE(named) << c.where << " in " << reader.errors().front();
        EXPECT_NE(reader.errors().front().find("skins/Skins.json"), std::string::npos);
    }
}

TEST(CharacterData, ASkeletonWithoutAHandIsRefused) {
    DataReader reader("characters/Character.json");
    // Three faults in one description: a parent that is no bone, no right hand, and a body part on
    // a bone that isn't there. The reader has to go on after the first for the checks below to
    // find them all.
    CharacterData::FromJson(nlohmann::json::parse(R"({
        "bones": [{"name": "Hips", "parent": "", "position": [0, 0.4, 0]},
                  {"name": "Spine", "parent": "Pelvis", "position": [0, 0.1, 0]}],
        "slots": ["skin"], "defaultColors": {"skin": "#FFFFFF"},
        "body": [{"name": "Head", "bone": "Neck", "shape": "sphere", "radius": 0.1, "slot": "skin"}],
        "crown": [{"shape": "sphere", "radius": 0.1, "color": "#FFFF00"}],
        "bodyController": "characters/BodyController", "throwController": "characters/ThrowController"})"),
                            reader);
    std::string all;
    for (const std::string& e : reader.errors()) all += e + "\n";
    EXPECT_NE(all.find("bones[1].parent"), std::string::npos) << all;
    EXPECT_NE(all.find("\"Hand.R\""), std::string::npos) << all;
    EXPECT_NE(all.find("body[0]"), std::string::npos) << all;
}

// The worlds and the characters read their parts with one reader: the same
// description makes the same mesh, whichever of them holds it.
TEST(PartData, AWorldsDecorationAndACharactersAccessoryShareTheMeshOfOneDescription) {
    Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
    auto character = Resources::Load<CharacterData>(CharacterData::DATA_PATH);
    ASSERT_TRUE(character);
    const nlohmann::json ball = nlohmann::json::parse(R"({"shape": "sphere", "radius": 0.2, "color": "#FF0000"})");
    DataReader worldReader("worlds/Decorations.json");
    // In these nested braces a list of pairs that start with a string becomes an object, while
    // {ball} stays an array of one part. A decoration keeps its parts under "parts"; an accessory
    // is the array itself.
    const DecorationLibrary decorations =
        DecorationLibrary::FromJson({{"models", {{"Bush", {{"parts", {ball}}}}}}}, worldReader);
    DataReader skinReader("skins/Accessories.json");
    const AccessoryLibrary accessories =
        AccessoryLibrary::FromJson({{"accessories", {{"Pompom", {ball}}}}}, skinReader, *character);
    ASSERT_TRUE(worldReader.ok() && skinReader.ok());
    const PartData& bush = decorations.models.at("Bush").parts.at(0);
    const PartData& pompom = accessories.accessories.at("Pompom").at(0);
    // Equality means the one shared mesh, not two of the same shape, so meshes have to be looked
    // up by their description across both libraries.
    EXPECT_EQ(bush.Mesh(), pompom.Mesh());
}

TEST(BallData, AnUnknownPatternAndAMissingDefaultAreRefused) {
    DataReader reader("balls/Balls.json");
    // The single ball carries both faults: "plaid" is no known pattern, and with the id "BallX"
    // the list has no default. Both must be reported from one read.
    BallCatalogue::FromJson(nlohmann::json::parse(R"({"radius": 0.25,
        "balls": [{"id": "BallX", "pattern": "plaid", "base": "#FFFFFF", "lines": "#000000"}]})"),
                            reader);
    std::string all;
    for (const std::string& e : reader.errors()) all += e + "\n";
    EXPECT_NE(all.find("balls[0].pattern"), std::string::npos) << all;
    EXPECT_NE(all.find("\"DefaultBall\""), std::string::npos) << all;
}

}  // namespace
