#pragma once
// A backend for tests that need what the headless one lacks: a window drawn at a scale, and a
// system that can be asked which keys are down (counting the questions). Otherwise it behaves
// as the headless backend: nothing shown, no time passes.
namespace standin {

extern int keyQuestions;    // read_keys calls since the test last set it
extern bool keysDown[256];  // what read_keys answers

// Opens a width x height window at `scale` device pixels per game pixel, through this backend.
void open(int width, int height, double scale);

}  // namespace standin
