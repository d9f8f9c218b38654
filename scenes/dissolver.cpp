// The return transition: a thickening white veil and a music fade from the results back to a new title.
#include "scenes/dissolver.h"

#include "game/shared_state.h"
#include "kit/kit.h"

void sDissolver::Init()
{
    resetSound = KitSoundFromFile("res/snd/reset.wav", 3);
    KitSoundVolume(192, bgmSound);
    fadeFrame = 0;
}

void sDissolver::Update()
{
    if (fadeFrame == 0) KitSoundPlay(resetSound, KIT_PLAY_ONCE, 1);
    if (fadeFrame < 40) {
        KitBlend(KIT_BLEND_ALPHA, 64);
    } else {
        KitBlend(KIT_BLEND_ALPHA, (fadeFrame - 40) * 191 / 40 + 64);
        KitSoundVolume((40 - fadeFrame) * 192 / 40 + 192, bgmSound);
    }
    KitBox(0, 0, KIT_FRAME_SIZE, KIT_FRAME_SIZE, KitRGB(255, 255, 255), 1);
    KitBlend(KIT_BLEND_NONE, 0);

    const std::int32_t before = fadeFrame++;
    if (before == 79) {
        KitSoundStop(bgmSound);
        // Destroys this scene; nothing of it may be touched afterwards.
        Screens().ReturnDone(leaving);
    }
}

sDissolver::~sDissolver()
{
    KitHandleFree(resetSound);
}
