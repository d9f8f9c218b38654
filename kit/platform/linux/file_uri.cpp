// A chooser's answer as a file's path: a local file:// address, its escapes undone.
#include "kit/platform/linux/file_uri.h"

#include <utility>

namespace kit {
namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsWithNoCase(std::string_view text, std::string_view start)
{
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != start[i]) return false;
    }
    return true;
}

}  // namespace

bool PathFromFileUri(std::string_view uri, std::string* path)
{
    if (!StartsWithNoCase(uri, "file://")) return false;
    uri.remove_prefix(7);
    // An empty host or "localhost" is this machine; any other names one the path is not on.
    const std::size_t slash = uri.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view host = uri.substr(0, slash);
    if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost"))) return false;
    uri.remove_prefix(slash);
    // A query or fragment is no part of a file's name (a '#' or '?' in one comes escaped).
    uri = uri.substr(0, uri.find_first_of("?#"));
    std::string decoded;
    decoded.reserve(uri.size());
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            decoded += uri[i];
            continue;
        }
        if (i + 2 >= uri.size()) return false;
        const int high = HexDigit(uri[i + 1]);
        const int low = HexDigit(uri[i + 2]);
        if (high < 0 || low < 0) return false;
        const char byte = static_cast<char>(high * 16 + low);
        if (byte == '\0') return false;
        decoded += byte;
        i += 2;
    }
    *path = std::move(decoded);
    return true;
}

}  // namespace kit
