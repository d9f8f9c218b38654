// The program: start-up, the frame loop and shutdown, on whatever kit backend is set.
#pragma once

class Scene;

struct ProgramOptions {
    // Test fixtures only: builds the first scene instead of the title
    // (called where the title would be added; may return nullptr for none).
    Scene* (*firstScene)() = nullptr;
    int firstLayer = 100;
};

// Runs the whole program; returns its exit status.
int RunProgram(const ProgramOptions& options = {});

// Resets the shared globals to their start values (a program run starts with them).
void ResetProgramGlobals();
