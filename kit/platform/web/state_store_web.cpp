// The store in the browser: the page's localStorage, one key per entry, each replaced by one setItem; own pictures in IndexedDB (own_pictures_library.js); the tab touched last keeps.
#include "kit/platform/state_store.h"

#include <emscripten.h>

#include <cstdlib>
#include <string_view>

namespace kit {
namespace {

// -1: no storage (private mode, blocked, Node); else the length and *out a malloc'd copy.
EM_JS(int, web_state_get, (const char* key, char** out), {
    try {
        if (typeof localStorage === 'undefined') return -1;
        const value = localStorage.getItem(UTF8ToString(key));
        if (value === null) return -2;
        const bytes = lengthBytesUTF8(value);
        const p = _malloc(bytes + 1);
        stringToUTF8(value, p, bytes + 1);
        HEAPU32[out >> 2] = p;
        return bytes;
    } catch (e) {
        return -1;
    }
});

// A refused write (no storage, blocked, full) is also told to the page, which says it once.
EM_JS(int, web_state_set, (const char* key, const char* value), {
    try {
        if (typeof localStorage === 'undefined') throw new Error('no localStorage');
        if (value) {
            localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        } else {
            localStorage.removeItem(UTF8ToString(key));
        }
        return 1;
    } catch (e) {
        if (Module['onStorageRefused']) Module['onStorageRefused']();
        return 0;
    }
});

// Two tabs on one storage: the one the player touched last keeps its game, the other writes
// nothing, so the kept game is always one tab's whole. The page claims the store at start and at
// every press, click, touch or key (listened to on the window, never taken from the game); its
// writes check the claim each time.
EM_JS(void, web_state_claim, (), {
    try {
        if (typeof window === 'undefined' || typeof localStorage === 'undefined') return;
        const id = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
        Module['quorentaStoreId'] = id;
        const claim = () => {
            try {
                if (localStorage.getItem('quorenta/keeper') !== id) localStorage.setItem('quorenta/keeper', id);
            } catch (e) {
            }
        };
        claim();
        for (const type of ['pointerdown', 'touchstart', 'keydown']) {
            window.addEventListener(type, claim, {capture: true, passive: true});
        }
    } catch (e) {
    }
});

// 1 while this page keeps (or nothing claims the store), 0 while another tab does.
EM_JS(int, web_state_keeps, (), {
    try {
        const id = Module['quorentaStoreId'];
        if (!id || typeof localStorage === 'undefined') return 1;
        const keeper = localStorage.getItem('quorenta/keeper');
        return keeper === null || keeper === id ? 1 : 0;
    } catch (e) {
        return 1;
    }
});

std::string Key(const std::string& name) { return "quorenta/" + name; }

}  // namespace
}  // namespace kit

extern "C" {
// Own pictures (own_pictures_library.js): whether this is a page that keeps them at all; the
// names the page's IndexedDB holds, each line one, once the listing begun at load has come (an
// async import waits for it); each picture written whole into the page's file system at once and
// into IndexedDB in a transaction of its own (0 when there is no IndexedDB), or removed.
int web_pictures_offered();
char* web_pictures_listed();
void web_pictures_wait();
int web_picture_put(const char* place, const char* name, const char* data, int size);
void web_picture_remove(const char* place, const char* name);
}

namespace kit {
namespace {

bool IsPictureEntry(const std::string& name) { return std::string_view(name).starts_with("pictures/"); }

}  // namespace

std::string DefaultStatePlace() { return "localStorage"; }

StateLock LockStatePlace(const std::string&, const std::vector<std::string>&)
{
    web_state_claim();
    return StateLock::Held;
}

void UnlockStatePlace() {}

StateRead ReadState(const std::string&, const std::string& name, std::size_t limit, std::string* data, std::string*)
{
    char* value = nullptr;
    const int n = web_state_get(Key(name).c_str(), &value);
    // No storage at all (private mode, blocked, Node) holds nothing; the first write says so.
    if (n < 0) return StateRead::Missing;
    data->assign(value, static_cast<std::size_t>(n));
    std::free(value);
    return data->size() > limit ? StateRead::TooLarge : StateRead::Read;
}

bool WriteStateAtomically(const std::string& place, const std::string& name, const std::string& data, std::string* error)
{
    // The tab touched last keeps its game; this one's writes would mix the two.
    if (!web_state_keeps()) return true;
    if (IsPictureEntry(name)) {
        if (web_picture_put(place.c_str(), name.c_str(), data.data(), static_cast<int>(data.size()))) return true;
        *error = "the page has no IndexedDB";
        return false;
    }
    if (web_state_set(Key(name).c_str(), data.c_str())) return true;
    *error = "the page's storage refused it";
    return false;
}

bool RemoveState(const std::string& place, const std::string& name, std::string* error)
{
    if (!web_state_keeps()) return true;
    if (IsPictureEntry(name)) {
        web_picture_remove(place.c_str(), name.c_str());
        return true;
    }
    if (web_state_set(Key(name).c_str(), nullptr)) return true;
    *error = "the page's storage refused it";
    return false;
}

std::string SetStateAside(const std::string& place, const std::string& name)
{
    std::string data;
    if (ReadState(place, name, static_cast<std::size_t>(-1) / 2, &data, nullptr) != StateRead::Read) return {};
    std::string error;
    if (!WriteStateAtomically(place, name + ".bad", data, &error) || !RemoveState(place, name, &error)) return {};
    return Key(name) + ".bad";
}

// Own pictures live in IndexedDB (localStorage holds a few megabytes); their names were listed
// while the page loaded, and their bytes come after the first frame as the late files do.
std::vector<std::string> ListStateFolder(const std::string&, const std::string& folder)
{
    if (folder != "pictures" || !web_pictures_offered()) return {};
    web_pictures_wait();
    char* listed = web_pictures_listed();
    std::vector<std::string> names;
    std::string_view rest(listed);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end != 0) names.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    std::free(listed);
    return names;
}

// In a page (not the runner for Node), whether or not its IndexedDB can be written.
bool StateKeepsPictures() { return web_pictures_offered() != 0; }

bool StateWritesAreQuick() { return true; }

}  // namespace kit
