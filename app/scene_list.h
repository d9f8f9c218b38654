// The ordered list of live scenes that the frame loop runs; only the screen flow
// (app/screen_flow.h) adds and removes them.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "game/scene.h"

struct SceneEntry {
    std::int32_t layer;
    std::unique_ptr<Scene> scene;
};

using SceneList = std::list<SceneEntry>;

extern SceneList sceneList;
extern SceneList::iterator sceneCursor;
extern bool cursorMoved;

// Takes ownership of scene, runs its Init, then inserts it behind every entry
// of equal or lower layer.
void AddScene(Scene* scene, std::int32_t layer);
// Destroys the first scene with this layer (the cursor's own entry first).
void RemoveScene(std::int32_t layer);

// One scene pass of the frame loop; returns false when a scene set quitRequested.
bool RunScenePass();
// Destroys every scene in list order and empties the list.
void DestroyAllScenes();
