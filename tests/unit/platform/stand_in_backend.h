#pragma once
// A backend for tests that need what the headless one lacks: a window drawn at a scale that may
// change, and a system that can be asked which keys are down (counting the questions). Otherwise it behaves
// as the headless backend: nothing shown, no time passes.
namespace standin {

extern int keyQuestions;    // read_keys calls since the test last set it
extern bool keysDown[256];  // what read_keys answers
extern int presents;        // frames the core handed to present
// When above 0: the next poll makes the canvas this scale, as full screen going off does (the
// core polls inside the kit's calls, FlushBatchDraw's first), and sets it back to 0.
extern double rescaleAtNextPoll;

// Opens a width x height window at `scale` device pixels per game pixel, through this backend.
void open(int width, int height, double scale);

}  // namespace standin
