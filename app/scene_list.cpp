// The scene list: ordered by layer, changed by the scenes while the frame loop walks it.
#include "app/scene_list.h"

#include "game/shared_state.h"
#include "kit/kit.h"

#include <string>

SceneList sceneList;
SceneList::iterator sceneCursor = sceneList.end();
bool cursorMoved = false;

void AddScene(Scene* scene, std::int32_t layer)
{
    KitDebugLog("AddScene.\n");
    SceneEntry entry{layer, std::unique_ptr<Scene>(scene)};
    // Init runs before the entry joins the list, so it may add or remove scenes itself.
    if (entry.scene) entry.scene->Init();
    auto pos = sceneList.begin();
    while (pos != sceneList.end() && pos->layer <= layer) ++pos;
    sceneList.insert(pos, std::move(entry));
    KitLogEvent(("add-scene " + std::to_string(layer)).c_str());
}

void RemoveScene(std::int32_t layer)
{
    SceneList::iterator victim = sceneList.end();
    if (sceneCursor != sceneList.end() && sceneCursor->layer == layer) {
        victim = sceneCursor;
        ++sceneCursor;
        cursorMoved = true;
    } else {
        for (auto it = sceneList.begin(); it != sceneList.end(); ++it) {
            if (it->layer == layer) {
                victim = it;
                break;
            }
        }
    }
    if (victim == sceneList.end()) return;
    // The destructor runs while the entry is still linked, as a scene removing itself
    // is still on the stack; the unlink follows.
    victim->scene.reset();
    sceneList.erase(victim);
    KitLogEvent(("remove-scene " + std::to_string(layer)).c_str());
}

bool RunScenePass()
{
    sceneCursor = sceneList.begin();
    while (sceneCursor != sceneList.end()) {
        if (sceneCursor->scene) sceneCursor->scene->Update();
        if (cursorMoved) {
            cursorMoved = false;
        } else {
            ++sceneCursor;
        }
        if (quitRequested) return false;
    }
    return true;
}

void DestroyAllScenes()
{
    for (auto& entry : sceneList) entry.scene.reset();
    sceneList.clear();
    sceneCursor = sceneList.end();
    cursorMoved = false;
}
