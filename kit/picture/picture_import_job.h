// The import of one own picture off the frame: made a picture, written to the store and decoded for drawing on the worker thread, taken by the frame when done.
#pragma once

#include <string>

#include "kit/picture/picture_import.h"

namespace kit {

// The store's entry of an own picture ("pictures/NAME.png"), and the path it is loaded from
// (KitImageFromFile) whether or not the store could keep it.
inline std::string PictureEntry(const std::string& name) { return "pictures/" + name + ".png"; }
inline std::string PicturePath(const std::string& place, const std::string& name)
{
    // Without a store the path names no file: only the kit's cache holds the picture.
    return (place.empty() ? std::string("own-pictures") : place) + "/" + PictureEntry(name);
}

struct PictureImportResult {
    ImportedPicture picture;  // its png is dropped once written: the path loads it
    bool stored = false;      // written to the store; else it lasts this run only
    std::string storeError;   // why it could not be written
};

// Starts importing `file`, keeping the picture in the store at `place` (none: "" keeps it for this
// run only). False while another import runs.
bool StartPictureImport(const std::string& file, const std::string& place);
// An import is under way and not yet taken.
bool PictureImportRunning();
// True with the result once the import is done. Where every run must give the same frames (the
// headless runner) the frame waits for it; builds without threads did it in StartPictureImport.
bool TakePictureImport(PictureImportResult* out);
// Waits for an import under way (an orderly end).
void FinishPictureImport();

}  // namespace kit
