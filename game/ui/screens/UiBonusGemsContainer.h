#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Korvane::Zintaro {

// The gems won so far in the current bonus level.
class UiBonusGemsContainer : public engine::Behaviour {
public:
    // Starts counting again from 0; the label keeps its text until the next reward.
    void Reset() { amount = 0; }
    void RewardGems(int gems);
    void UpdateText(int gems);

    int Amount() const { return amount; }
    void SetText(engine::Text* label) { text.Reset(label); }
    engine::Text* Text() const { return text.get(); }

private:
    engine::Ref<engine::Text> text;
    int amount = 0;
};

}  // namespace Korvane::Zintaro
