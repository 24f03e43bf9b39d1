/*
 * Keyframe curves are checked first on their own, then whole clips played on a small object tree,
 * and last clips read from JSON. In the playback tests a clip becomes a state of an
 * AnimatorController, and an Animator on the root object plays it. Update then advances the time
 * and writes the values to the objects that the track paths name, counted from the root. The JSON
 * tests parse through a DataReader, which gathers errors under the file and field they belong to,
 * so ok() has to be asked before the clip is used.
 */
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "engine/animation/IAnimatable.h"
#include "engine/core/World.h"
#include "support/LogCapture.h"

using namespace engine;
using zintaro::test::LogCapture;

namespace {

// With flat ends a smooth segment follows 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 =
// 0.15625, times 10 gives 1.5625. Times outside the keys hold the nearest end value, so -1 gives 0
// and 2 gives 10.
TEST(AnimationCurveTest, SegmentsFollowTheirKeysInterpolation) {
    struct Case {
        KeyInterpolation interp;
        float at;
        float expected;
    };
    // Keys 0 -> 0 and 1 -> 10: linear halves, smooth (flat ends) eases, step holds.
    const std::vector<Case> cases = {
        {KeyInterpolation::Linear, 0.25f, 2.5f}, {KeyInterpolation::Linear, 0.5f, 5.0f},
        {KeyInterpolation::Smooth, 0.25f, 1.5625f}, {KeyInterpolation::Smooth, 0.5f, 5.0f},
        {KeyInterpolation::Step, 0.99f, 0.0f},  {KeyInterpolation::Linear, -1.0f, 0.0f},
        {KeyInterpolation::Linear, 2.0f, 10.0f},
    };
    for (const Case& c : cases) {
        AnimationCurve curve;
        // The later key goes in first, so each case also depends on the sorting.
        curve.AddKey(1.0f, Vector4(10.0f), c.interp);
        curve.AddKey(0.0f, Vector4(0.0f), c.interp);  // keys sort themselves
        EXPECT_NEAR(curve.Evaluate(c.at).x, c.expected, 1e-5f) << static_cast<int>(c.interp) << " at " << c.at;
    }
}

TEST(AnimationCurveTest, SmoothInteriorKeysTakeTheSlopeOfTheirNeighbours) {
    AnimationCurve curve;
    for (float t : {0.0f, 1.0f, 2.0f}) curve.AddKey(t, Vector4(t * 2.0f), KeyInterpolation::Smooth);
    // Slope 2 at the middle key: the curve passes it without a kink.
    const float before = curve.Evaluate(0.999f).x, after = curve.Evaluate(1.001f).x;
    EXPECT_NEAR((after - before) / 0.002f, 2.0f, 1e-2f);

    // This key takes the place of the one already at time 1. Had both stayed, one side would still
    // arrive or leave with slope 2, and the quotient below would be near 1 instead of 0.
    Keyframe k;
    k.time = 1.0f;
    k.value = Vector4(2.0f);
    k.interpolation = KeyInterpolation::Smooth;
    k.explicitTangents = true;  // flat: the curve rests on the key
    curve.AddKey(k);
    EXPECT_NEAR((curve.Evaluate(1.001f).x - curve.Evaluate(0.999f).x) / 0.002f, 0.0f, 1e-2f);
}

// From 350 to 10 degrees the short way is 20 degrees through 0. Blending the plain angles would
// pass 180 at the middle; the curve holds quaternions, which ToQuat reads back from the Vector4.
TEST(AnimationCurveTest, RotationsTakeTheShortestWay) {
    AnimationClip clip("Turn");
    clip.AddEulerKey("", 0.0f, Vector3(0, 350, 0));
    clip.AddEulerKey("", 1.0f, Vector3(0, 10, 0));
    const auto& curve = clip.tracks()[0].curve;
    const Quaternion mid = ToQuat(curve.Evaluate(0.5f));
    EXPECT_LT(Quat::Angle(mid, Quat::Identity()), 0.01f);
    // A quarter of the 20 degrees is 5, so 350 becomes 355.
    EXPECT_NEAR(Quat::Angle(ToQuat(curve.Evaluate(0.25f)), Quat::Euler(0, 355, 0)), 0.0f, 0.05f);
    // Smooth rotations stay unit length.
    AnimationClip smooth("Smooth");
    // Blending quaternions component by component shortens them: halfway between these two keys
    // the length would be about 0.924. The curve has to bring it back to 1 for the value to be a
    // rotation.
    smooth.AddEulerKey("", 0.0f, Vector3(0, 0, 0), KeyInterpolation::Smooth);
    smooth.AddEulerKey("", 1.0f, Vector3(90, 0, 0), KeyInterpolation::Smooth);
    EXPECT_NEAR(glm::length(smooth.tracks()[0].curve.Evaluate(0.3f)), 1.0f, 1e-5f);
}

// A component exposing "color.a", as a UI graphic would.
class Fader : public Behaviour, public IAnimatable {
public:
    float alpha = 1.0f;
    // The result tells the caller whether this component knows the name; for any other name alpha
    // stays as it was.
    bool SetAnimatedFloat(std::string_view property, float value) override {
        if (property != "color.a") return false;
        alpha = value;
        return true;
    }
    bool GetAnimatedFloat(std::string_view property, float& value) const override {
        if (property != "color.a") return false;
        value = alpha;
        return true;
    }
};

// The world is declared first because members are built in order and the Create calls need it to
// exist. The tree is Panel with the children Content/Title and Badge. The pointers own nothing:
// objects go through Destroy and the world's Sweep.
class ClipBindingTest : public ::testing::Test {
protected:
    World world;
    GameObject* root = GameObject::Create("Panel");
    GameObject* title = GameObject::Create("Title", GameObject::Create("Content", root->transform())->transform());
    GameObject* badge = GameObject::Create("Badge", root->transform());
};

TEST_F(ClipBindingTest, TracksDriveChildPathsActiveFlagsAndNamedFloats) {
    Fader* fader = title->AddComponent<Fader>();
    auto clip = std::make_shared<AnimationClip>("Show");
    clip->AddScaleKey("Content/Title", 0.0f, Vector3(0.0f));
    clip->AddScaleKey("Content/Title", 1.0f, Vector3(2.0f));
    clip->AddFloatKey("Content/Title", "color.a", 0.0f, 0.0f);
    clip->AddFloatKey("Content/Title", "color.a", 1.0f, 1.0f);
    clip->AddActiveKey("Badge", 0.0f, false);
    clip->AddActiveKey("Badge", 0.5f, true);
    // An empty path means the object that carries the Animator, here the panel.
    clip->AddEulerKey("", 0.0f, Vector3(0, 0, 0));
    clip->AddEulerKey("", 1.0f, Vector3(0, 0, 90));
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base Layer").AddState("Show", clip);
    Animator* a = root->AddComponent<Animator>();
    a->SetController(c);

    // At 0.25 s the scale is 2 * 0.25 = 0.5, alpha 0.25 and the turn 90 * 0.25 = 22.5 degrees. The
    // badge keeps the value of its first key until 0.5 s.
    a->Update(0.25f);
    EXPECT_NEAR(title->transform()->localScale().x, 0.5f, 1e-5f);
    EXPECT_NEAR(fader->alpha, 0.25f, 1e-5f);
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_NEAR(root->transform()->localEulerAngles().z, 22.5f, 1e-3f);
    // Update adds to the time already played, so the state now stands at 0.75 s, past the badge's
    // second key.
    a->Update(0.5f);
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_NEAR(fader->alpha, 0.75f, 1e-5f);
}

TEST_F(ClipBindingTest, AMissingPathWarnsOnceAndTheRestStillPlays) {
    auto clip = std::make_shared<AnimationClip>("Show");
    clip->AddPositionKey("Content/Gone", 0.0f, Vector3(1.0f));
    clip->AddPositionKey("Badge", 0.0f, Vector3(0.0f));
    clip->AddPositionKey("Badge", 1.0f, Vector3(4.0f));
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base Layer").AddState("Show", clip);
    // Capturing starts before the controller is set, so a warning given while the tracks are bound
    // is counted too.
    LogCapture log;
    Animator* a = root->AddComponent<Animator>();
    a->SetController(c);
    a->Update(0.5f);
    // The second update shows that the warning does not come back each frame. The badge is then at
    // 0.6 s, so x = 4 * 0.6 = 2.4.
    a->Update(0.1f);
    EXPECT_EQ(log.Warnings("animates \"Content/Gone\", which does not exist"), 1);
    EXPECT_NEAR(badge->transform()->localPosition().x, 2.4f, 1e-5f);
}

TEST_F(ClipBindingTest, ADestroyedBoundChildIsSkipped) {
    auto clip = std::make_shared<AnimationClip>("Show");
    clip->AddPositionKey("Badge", 0.0f, Vector3(0.0f));
    clip->AddPositionKey("Badge", 1.0f, Vector3(4.0f));
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base Layer").AddState("Show", clip);
    Animator* a = root->AddComponent<Animator>();
    a->SetController(c);
    // This update has to come before Destroy, so that the track is already bound to the badge when
    // it goes.
    a->Update(0.1f);
    Destroy(badge);
    world.Sweep();
    a->Update(0.1f);  // must not touch the freed transform (the sanitizer build checks)
    // Time runs on without the target: two steps of 0.1 s in a clip of 1 s make 0.2.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5f);
}

TEST(AnimationClipJsonTest, AClipReadsCurvesEventsAndWrap) {
    // A key's own interpolation overrides the curve's and rules the segment that starts at it, so
    // the first curve is smooth up to 0.5 and linear after. No length is given; it follows from
    // the last key, at 1.
    const auto json = nlohmann::json::parse(R"({
      "name": "Throw", "wrap": "pingPong",
      "curves": [
        { "path": "ThrowController/IkTargets/R", "property": "localPosition", "interpolation": "smooth",
          "keys": [ { "time": 0, "value": [0, 1, 0] }, { "time": 0.5, "value": [0, 2, 0], "interpolation": "linear" },
                    { "time": 1, "value": [0, 0, 0] } ] },
        { "property": "localEulerAngles", "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 90, 0] } ] },
        { "path": "Glow", "property": "color.a", "keys": [ { "time": 0, "value": 0, "out": 2 }, { "time": 1, "value": 1 } ] },
        { "path": "Glow", "property": "active", "keys": [ { "time": 0, "value": false }, { "time": 0.2, "value": true } ] }
      ],
      "events": [ { "time": 0.5, "function": "OnRelease" } ] })");
    DataReader reader("data/Animations/Throw.json");
    const AnimationClip clip = AnimationClip::FromJson(json, reader);
    // The message is built only when the check fails, so the empty error list is not indexed on
    // success.
    ASSERT_TRUE(reader.ok()) << reader.errors()[0];
    EXPECT_EQ(clip.name(), "Throw");
    EXPECT_EQ(clip.wrapMode(), WrapMode::PingPong);
    EXPECT_FLOAT_EQ(clip.length(), 1.0f);
    ASSERT_EQ(clip.tracks().size(), 4u);
    EXPECT_EQ(clip.tracks()[0].path, "ThrowController/IkTargets/R");
    EXPECT_NEAR(clip.tracks()[0].curve.Evaluate(0.75f).y, 1.0f, 1e-5f);  // the linear second segment
    // Euler angles in the file become a rotation track, as with AddEulerKey.
    EXPECT_EQ(clip.tracks()[1].property, AnimatedProperty::LocalRotation);
    EXPECT_EQ(clip.tracks()[2].propertyName, "color.a");
    // Flags are kept as 0 or 1 in x and step rather than blend, so at 0.1 the value is still
    // exactly 0.
    EXPECT_EQ(clip.tracks()[3].curve.Evaluate(0.1f).x, 0.0f);
    ASSERT_EQ(clip.events().size(), 1u);
    EXPECT_EQ(clip.events()[0].functionName, "OnRelease");
}

TEST(AnimationClipJsonTest, FaultyClipDataNamesTheField) {
    struct Case {
        const char* json;
        const char* error;
    };
    const std::vector<Case> cases = {
        {R"({ "curves": [ { "property": "localPosition", "keys": [ { "time": 1, "value": [0,0,0] },
             { "time": 0.5, "value": [0,0,0] } ] } ] })",
         "curves[0].keys[1].time: key times must increase"},
        {R"({ "curves": [ { "property": "localRotation", "keys": [ { "time": 0, "value": [0,0,0] } ] } ] })",
         "curves[0].keys[0].value: expected a quaternion [x, y, z, w]"},
        {R"({ "curves": [ { "property": "alpha", "interpolation": "bouncy", "keys": [ { "time": 0, "value": 1 } ] } ] })",
         "curves[0].interpolation: expected \"linear\", \"smooth\" or \"step\""},
        {R"({ "curves": [ { "property": "active", "keys": [ { "time": 0, "value": 1 } ] } ] })",
         "curves[0].keys[0].value: expected true or false"},
        {R"({ "curves": [ { "property": "alpha", "keys": [] } ] })", "curves[0].keys: expected at least 1 entries"},
        {R"({ "length": 1, "events": [ { "time": 2, "function": "OnDone" } ] })",
         "events[0].time: expected a time within the clip's length 1"},
        {R"({ "wrap": "forever", "length": 1 })", "wrap: expected \"once\", \"loop\" or \"pingPong\""},
        {R"({ })", "(root): a clip needs curves, events or a length"},
    };
    for (const Case& c : cases) {
        // A new reader for each case keeps the errors of earlier cases out of errors()[0].
        DataReader reader("data/Clip.json");
        AnimationClip::FromJson(nlohmann::json::parse(c.json), reader);
        // This has to stop the test on a clip that was wrongly accepted, because the next line
        // reads the first error.
        ASSERT_FALSE(reader.ok()) << c.error;
        EXPECT_NE(reader.errors()[0].find(std::string("data/Clip.json: ") + c.error), std::string::npos)
            << "wanted: " << c.error << "\ngot: " << reader.errors()[0];
    }
}

}  // namespace
