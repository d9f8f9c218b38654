// Test support: reading the event log's "F text" lines.
#pragma once

#include <string>
#include <vector>

// The texts logged in `frame`, without the frame number, in order.
std::vector<std::string> EventsAt(const std::vector<std::string>& lines, int frame);
// Frames in which an event with exactly this text was logged.
std::vector<int> FramesOf(const std::vector<std::string>& lines, const std::string& text);
// The scene list's changes ("F add-scene L", "F remove-scene L"), in order.
std::vector<std::string> SceneEvents(const std::vector<std::string>& lines);
