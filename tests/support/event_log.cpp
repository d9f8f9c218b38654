// Test support: reading the event log's "F text" lines.
#include "tests/support/event_log.h"

// Filters event log lines of the form "F text" by frame, by exact text or by scene change, keeping
// the log's order.
std::vector<std::string> EventsAt(const std::vector<std::string>& lines, int frame)
{
    std::vector<std::string> out;
    // The space ends the number, so frame 1 does not match "12 add-scene 300".
    const std::string prefix = std::to_string(frame) + " ";
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    }
    return out;
}

std::vector<int> FramesOf(const std::vector<std::string>& lines, const std::string& text)
{
    std::vector<int> frames;
    for (const std::string& line : lines) {
        const auto space = line.find(' ');
        // The whole text must match: "add-scene 100" does not find "add-scene 1000". A text logged
        // twice in one frame gives that frame twice.
        if (line.substr(space + 1) == text) frames.push_back(std::stoi(line.substr(0, space)));
    }
    return frames;
}

std::vector<std::string> SceneEvents(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (line.find(" add-scene ") != std::string::npos || line.find(" remove-scene ") != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}
