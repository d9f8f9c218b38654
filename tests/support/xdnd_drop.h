// Test support: files dropped on an X11 window as a file manager drops them (the XDND protocol), Xlib loaded at run time.
#pragma once

#include <string>

// Drags `uriList` ("file:///a%20b.png\r\n" lines, text/uri-list) from a window of our own onto
// `window` on `display` at its middle and drops it there; waits for the window to take it and
// say it has finished. False, with the reason in *error, when a step got no answer.
bool DropUriList(const std::string& display, unsigned long window, const std::string& uriList, std::string* error);
