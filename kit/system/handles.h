// Handle numbers for every kind of kit object: allocated once, never reused.
#pragma once

namespace kit {

enum class HandleKind { Image, SoftImage, Font, Sound };

int NewHandle(HandleKind kind);
bool IsLive(int handle, HandleKind kind);
void ReleaseHandle(int handle);
// Live handles of one kind (tests and the soak run use it).
int LiveHandleCount(HandleKind kind);

// Each kind's own release, called by KitHandleFree and by the shutdown.
void FreeImage(int handle);
void FreeSoftImage(int handle);
void FreeFont(int handle);
void FreeSound(int handle);
void FreeAllImages();
void FreeAllFonts();

}  // namespace kit
