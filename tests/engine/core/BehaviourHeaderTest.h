/*
 * Declares two Behaviours, one of which looks up the other.
 */
#pragma once
#include "engine/core/Behaviour.h"

namespace zintaro::test {

class Lamp : public engine::Behaviour {};

class Switch : public engine::Behaviour {
public:
    Lamp* FindLamp() const;
};

}  // namespace zintaro::test
