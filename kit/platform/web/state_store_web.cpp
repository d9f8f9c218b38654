// The store in the browser: the page's localStorage, one key per entry, each replaced by one setItem.
#include "kit/platform/state_store.h"

#include <emscripten.h>

#include <cstdlib>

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

EM_JS(int, web_state_set, (const char* key, const char* value), {
    try {
        if (typeof localStorage === 'undefined') return 0;
        if (value) {
            localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        } else {
            localStorage.removeItem(UTF8ToString(key));
        }
        return 1;
    } catch (e) {
        return 0;
    }
});

std::string Key(const std::string& name) { return "quorenta/" + name; }

}  // namespace

std::string DefaultStatePlace() { return "localStorage"; }

StateRead ReadState(const std::string&, const std::string& name, std::size_t limit, std::string* data)
{
    char* value = nullptr;
    const int n = web_state_get(Key(name).c_str(), &value);
    if (n == -2) return StateRead::Missing;
    if (n < 0) return StateRead::Failed;
    data->assign(value, static_cast<std::size_t>(n));
    std::free(value);
    return data->size() > limit ? StateRead::TooLarge : StateRead::Read;
}

bool WriteStateAtomically(const std::string&, const std::string& name, const std::string& data, std::string* error)
{
    if (web_state_set(Key(name).c_str(), data.c_str())) return true;
    *error = "the page's storage refused it";
    return false;
}

bool RemoveState(const std::string&, const std::string& name, std::string* error)
{
    if (web_state_set(Key(name).c_str(), nullptr)) return true;
    *error = "the page's storage refused it";
    return false;
}

std::string SetStateAside(const std::string& place, const std::string& name)
{
    std::string data;
    if (ReadState(place, name, static_cast<std::size_t>(-1) / 2, &data) != StateRead::Read) return {};
    std::string error;
    if (!WriteStateAtomically(place, name + ".bad", data, &error) || !RemoveState(place, name, &error)) return {};
    return Key(name) + ".bad";
}

bool StateWritesAreQuick() { return true; }

}  // namespace kit
