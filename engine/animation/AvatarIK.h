#pragma once
#include <string>

namespace engine {

// The ends of the limbs that inverse kinematics can place.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
// The middle joints of the limbs, which bend towards their hint.
enum class AvatarIKHint { LeftKnee = 0, RightKnee = 1, LeftElbow = 2, RightElbow = 3 };
inline constexpr int kAvatarIKGoalCount = 4;

// A two-bone chain: the bones' transform paths from the Animator's object,
// e.g. "Hips/Spine/Chest/UpperArm.R", ".../ForeArm.R", ".../Hand.R".
struct HumanoidLimb {
    std::string upper;
    std::string middle;
    std::string end;
    bool configured() const { return !upper.empty() && !middle.empty() && !end.empty(); }
};

// The limbs of a rigged character that IK goals drive; a limb left empty
// ignores its goal.
struct HumanoidDescription {
    HumanoidLimb leftFoot;
    HumanoidLimb rightFoot;
    HumanoidLimb leftHand;
    HumanoidLimb rightHand;

    const HumanoidLimb& Limb(AvatarIKGoal goal) const {
        switch (goal) {
            case AvatarIKGoal::LeftFoot: return leftFoot;
            case AvatarIKGoal::RightFoot: return rightFoot;
            case AvatarIKGoal::LeftHand: return leftHand;
            case AvatarIKGoal::RightHand: return rightHand;
        }
        return rightHand;
    }
};

// A behaviour on an Animator's object that sets IK goals. The Animator calls
// it after evaluating its pose, once for every layer with the IK pass on; the
// goals are solved right after.
class AnimatorIKReceiver {
public:
    virtual ~AnimatorIKReceiver() = default;
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

}  // namespace engine
