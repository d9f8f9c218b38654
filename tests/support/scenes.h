// Test support: what the scene list holds, by layer.
#pragma once

#include <vector>

#include "app/scene_list.h"

// The layers of the scene list, front to back.
inline std::vector<int> Layers()
{
    std::vector<int> layers;
    for (const SceneEntry& entry : sceneList) layers.push_back(entry.layer);
    return layers;
}

inline bool HasLayer(int layer)
{
    for (const SceneEntry& entry : sceneList) {
        if (entry.layer == layer) return true;
    }
    return false;
}

// The first scene of `layer` when it is a T, else nullptr.
template <class T>
T* SceneAt(int layer)
{
    for (const SceneEntry& entry : sceneList) {
        if (entry.layer == layer) return dynamic_cast<T*>(entry.scene.get());
    }
    return nullptr;
}
