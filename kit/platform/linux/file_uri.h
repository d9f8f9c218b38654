// A chooser's answer as a file's path: a local file:// address, its escapes undone.
#pragma once

#include <string>
#include <string_view>

namespace kit {

// The local path `uri` names ("file:///home/a/b%20c.jpg" → "/home/a/b c.jpg"); false for another
// scheme, another machine, a bad escape or an escaped zero byte.
bool PathFromFileUri(std::string_view uri, std::string* path);

}  // namespace kit
