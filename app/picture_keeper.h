// Keeping the player's own pictures: their files in the store's pictures/ folder, their order, the import of new ones.
#pragma once

#include <string>

// Where the store is and whether this window writes it (kit/state.h). An empty place, or a store
// that keeps no pictures, offers none: the picture selection shows the six alone.
void UsePicturePlace(const std::string& place, bool keeping);
// The runner's --own-pictures no: a store like the page's, which keeps no own pictures.
void OfferOwnPictures(bool offer);
// After the kit has started: the pictures there and their order are read.
void StartPictureKeeping();
// After every scene pass: a picture file that no screen took in it is forgotten.
void ForgetUntakenPictureFiles();
// At an orderly end: an import under way is waited for.
void FinishPictureKeeping();
