#pragma once
// Window coordinates of the mouse -> game pixels, on a window drawn at a scale.

namespace sdlmouse {

// The game pixel drawn at device pixel `device` of a window with `scale` device pixels per game
// pixel. The drawing gives game pixel g the device pixels device_pixels(g) up to
// device_pixels(g + 1) - 1 (core/canvas.h), rounding each edge to the nearest device pixel; this
// is the exact inverse: the game pixel whose span holds `device`. Below a scale of 1 some game
// pixels have no device pixel and are never answered.
int game_pixel(int device, double scale);

}  // namespace sdlmouse
