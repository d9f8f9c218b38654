// Keeping no own pictures, where the build has no import of them (the page, whose store cannot keep them yet).
#include "app/picture_keeper.h"

#include "game/own_pictures.h"
#include "kit/kit.h"

void UsePicturePlace(const std::string&, bool) { ShowOwnPictures(nullptr); }

void OfferOwnPictures(bool) {}

void StartPictureKeeping() {}

void ForgetUntakenPictureFiles()
{
    // A file dropped on the page is forgotten: no screen takes one here.
    char path[4096];
    while (KitTakePictureFile(path, sizeof path) == 1) {
    }
}

void FinishPictureKeeping() {}
