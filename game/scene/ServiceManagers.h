#pragma once

namespace engine {
class GameObject;
}

namespace Korvane::Zintaro {

struct MainScene;

// The managers of the main scene beyond the match: sound, language, publisher
// services, leagues, achievements, the shop, match results, and the popup layer
// with its containers and tooltip template.
class ServiceManagers {
public:
    static void Create(MainScene& scene);
    // What the start-up scene keeps for the whole run (the reminder scheduler).
    static void AddPermanentServices(engine::GameObject* services);
};

}  // namespace Korvane::Zintaro
