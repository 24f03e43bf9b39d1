#pragma once
#include "engine/ui/VectorArt.h"

namespace Korvane::Zintaro {

struct CharacterData;
struct SkinLook;

// A skin as a picture for the interface, drawn from its own look: the head
// seen from the front with every part the look puts on it (hair style, hats,
// crowns, masks, the face), each in its own or its slot's colour, over the
// shoulders in the shirt's colour. Parts are drawn flat, back to front.
class SkinPortrait {
public:
    static engine::VectorIcon Draw(const SkinLook& look, const CharacterData& character);
};

}  // namespace Korvane::Zintaro
