// The scene interface: every screen is a scene that loads in Init, runs and draws its frame in Update
// and frees what it loaded in its destructor.
#pragma once

class Scene {
public:
    virtual void Init() {}
    virtual void Update() = 0;
    virtual ~Scene() = default;
};
