// The player's own pictures as the screens see them: newest first, added from a file off the frame
// and removed, kept by whoever keeps the store; none where no store keeps pictures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// At most this many own pictures are kept; the next asks to remove the oldest first.
constexpr std::int32_t kOwnPictureLimit = 60;

// What became of a file the player gave.
enum class OwnPictureOutcome { kAdded, kUnreadable, kUnopenable, kTooLarge, kTooSmall };

struct OwnPictureImport {
    OwnPictureOutcome outcome = OwnPictureOutcome::kAdded;
    std::string name;  // added: its content name
    // Added, but kOwnPictureLimit pictures are there already: it waits for AddInsteadOfOldest or
    // DropWaiting.
    bool full = false;
    // The store could not write it: it lasts this run only. Said once a run.
    bool tellNotKept = false;
};

class OwnPictures {
public:
    virtual std::int32_t Count() const = 0;
    // Index 0 is the newest.
    virtual std::string Name(std::int32_t index) const = 0;
    // The picture's PNG, as the thumbnails and the game load it.
    virtual std::string Path(std::int32_t index) const = 0;
    // Starts making a picture of the file the player gave; false while another is under way.
    virtual bool Import(const std::string& file) = 0;
    virtual bool Importing() const = 0;
    // True with the outcome once the import is done. An added picture is the newest, at index 0
    // (one given again moves there).
    virtual bool TakeImport(OwnPictureImport* out) = 0;
    // The picture that waited for room: the oldest goes and it comes in; or it is forgotten.
    virtual void AddInsteadOfOldest() = 0;
    virtual void DropWaiting() = 0;
    // Removes picture `index`, and a kept game of it.
    virtual void Remove(std::int32_t index) = 0;
    // The screen that takes files took them in this frame: the rest of the program lets none wait.
    virtual void FilesTaken() = 0;

protected:
    ~OwnPictures() = default;
};

// The own pictures the picture selection offers, set by whoever keeps them; nullptr where none are
// kept (no store, or one that keeps no pictures): the selection is then the six pictures alone.
OwnPictures* ShownOwnPictures();
void ShowOwnPictures(OwnPictures* pictures);

// An own picture's content name: 32 lower-case hexadecimal digits.
bool IsOwnPictureName(std::string_view name);
// The content name of an own picture's path (".../pictures/NAME.png"); "" for any other path.
std::string OwnPictureName(std::string_view picturePath);
