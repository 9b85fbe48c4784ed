// Draws the four battle sprites with cairo and writes them as PNG files.
// Usage: draw-sprites OUTDIR
// Writes OUTDIR/plan.png, OUTDIR/子弹.png, OUTDIR/guai1.png and OUTDIR/guai2.png.
// Every sprite is drawn on a fully transparent surface and keeps a clear margin,
// so that nothing opaque touches its border.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct Rgb {
  double r, g, b;
};

struct Point {
  double x, y;
};

// The dark outline shared by all sprites: it keeps them legible over stars and text.
const Rgb OUTLINE{0.05, 0.06, 0.16};

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Builds a closed path through the points.
void polygon(cairo_t* cr, const Point* points, int count) {
  cairo_move_to(cr, points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].x, points[i].y);
  cairo_close_path(cr);
}

// Builds a closed path through the points and through their mirror images about
// the vertical line x = axis, so that symmetric shapes are listed once.
void mirroredPolygon(cairo_t* cr, const Point* half, int count, double axis) {
  cairo_move_to(cr, half[0].x, half[0].y);
  for (int i = 1; i < count; ++i) cairo_line_to(cr, half[i].x, half[i].y);
  for (int i = count - 1; i >= 0; --i) cairo_line_to(cr, 2 * axis - half[i].x, half[i].y);
  cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

// Fills the current path with the current source, then outlines it.
void fillAndOutline(cairo_t* cr, double width, Rgb outline = OUTLINE) {
  cairo_fill_preserve(cr);
  setColour(cr, outline);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// A vertical gradient from `top` at y0 to `bottom` at y1, used as the source.
void verticalGradient(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// A radial gradient from `inner` at the centre to `outer` at radius r, used as the source.
void radialGradient(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(p, 0, inner.r, inner.g, inner.b);
  cairo_pattern_add_color_stop_rgb(p, 1, outer.r, outer.g, outer.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// A soft round glow that fades to nothing at radius r.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// The player's ship, nose up: white fuselage, light blue swept wings,
// a cyan cockpit and a small engine flame under the tail.
void drawShip(cairo_t* cr) {
  const double cx = 30;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

  // Engine flame first, so that the hull covers its upper end.
  glow(cr, cx, 52, 7, Rgb{1.0, 0.6, 0.1}, 0.8);
  cairo_move_to(cr, cx - 4.5, 45);
  cairo_curve_to(cr, cx - 4.5, 51, cx - 1.5, 54, cx, 58);
  cairo_curve_to(cr, cx + 1.5, 54, cx + 4.5, 51, cx + 4.5, 45);
  cairo_close_path(cr);
  verticalGradient(cr, 45, Rgb{1.0, 1.0, 0.75}, 58, Rgb{1.0, 0.45, 0.05});
  cairo_fill(cr);

  // Wings, swept back from the middle of the fuselage to tips near the tail.
  const Point wing[] = {{cx, 20},      {cx + 9, 26}, {cx + 26, 40}, {cx + 27, 46},
                        {cx + 20, 46}, {cx + 8, 42}, {cx, 42}};
  mirroredPolygon(cr, wing, 7, cx);
  verticalGradient(cr, 20, Rgb{0.65, 0.88, 1.0}, 46, Rgb{0.25, 0.55, 0.95});
  fillAndOutline(cr, 1.6);

  // Red wing-tip stripes.
  for (double side : {-1.0, 1.0}) {
    const Point stripe[] = {
        {cx + side * 20, 35}, {cx + side * 26, 40}, {cx + side * 27, 46}, {cx + side * 21, 46}};
    polygon(cr, stripe, 4);
    setColour(cr, Rgb{1.0, 0.3, 0.3});
    fillAndOutline(cr, 1.2);
  }

  // Fuselage: a long, pointed body from the nose down to the engine.
  cairo_move_to(cr, cx, 3);
  cairo_curve_to(cr, cx + 5, 10, cx + 7, 20, cx + 7, 30);
  cairo_line_to(cr, cx + 6, 47);
  cairo_line_to(cr, cx - 6, 47);
  cairo_line_to(cr, cx - 7, 30);
  cairo_curve_to(cr, cx - 7, 20, cx - 5, 10, cx, 3);
  cairo_close_path(cr);
  cairo_pattern_t* body = cairo_pattern_create_linear(cx - 7, 0, cx + 7, 0);
  cairo_pattern_add_color_stop_rgb(body, 0, 0.75, 0.85, 0.95);
  cairo_pattern_add_color_stop_rgb(body, 0.4, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(body, 1, 0.7, 0.8, 0.92);
  cairo_set_source(cr, body);
  cairo_pattern_destroy(body);
  fillAndOutline(cr, 1.6);

  // Cockpit canopy with a highlight.
  ellipse(cr, cx, 21, 3.6, 6.5);
  radialGradient(cr, cx - 1, 18, 7, Rgb{0.7, 1.0, 1.0}, Rgb{0.0, 0.45, 0.8});
  fillAndOutline(cr, 1.2);
  ellipse(cr, cx - 1.2, 18.5, 1.1, 2.4);
  setColour(cr, Rgb{1, 1, 1}, 0.9);
  cairo_fill(cr);
}

// A glowing energy bolt pointing up: a soft halo, a yellow body with a pointed
// tip and a white-hot core.
void drawBullet(cairo_t* cr) {
  const double cx = 5;
  cairo_save(cr);
  cairo_translate(cr, 0, 12);
  cairo_scale(cr, 1, 2.4);
  glow(cr, cx, 0, 4.4, Rgb{1.0, 0.8, 0.2}, 0.6);
  cairo_restore(cr);

  // Body: pointed top, straight sides, round bottom. A round join keeps the
  // outline of the tip off the top row.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, cx, 1.5);
  cairo_curve_to(cr, cx + 2.5, 5, cx + 3.2, 7, cx + 3.2, 10);
  cairo_line_to(cr, cx + 3.2, 18.8);
  cairo_arc(cr, cx, 18.8, 3.2, 0, M_PI);
  cairo_line_to(cr, cx - 3.2, 10);
  cairo_curve_to(cr, cx - 3.2, 7, cx - 2.5, 5, cx, 1.5);
  cairo_close_path(cr);
  verticalGradient(cr, 2, Rgb{1.0, 1.0, 0.6}, 22.5, Rgb{1.0, 0.55, 0.05});
  fillAndOutline(cr, 1.0, Rgb{0.45, 0.15, 0.0});

  // Core.
  ellipse(cr, cx, 11, 1.4, 6.5);
  setColour(cr, Rgb{1, 1, 1}, 0.95);
  cairo_fill(cr);
}

// The fast enemy: a sharp red dart pointing down, with swept fins, an orange
// spine and two slanted yellow eyes.
void drawFastEnemy(cairo_t* cr) {
  const double cx = 26;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);

  // Hull: an arrowhead with a notched back and side spikes.
  const Point hull[] = {{cx, 14},      {cx + 10, 4},  {cx + 22, 3}, {cx + 14, 16},
                        {cx + 23, 24}, {cx + 11, 26}, {cx, 49}};
  mirroredPolygon(cr, hull, 7, cx);
  verticalGradient(cr, 3, Rgb{1.0, 0.35, 0.2}, 49, Rgb{0.75, 0.05, 0.05});
  fillAndOutline(cr, 1.8);

  // Orange spine down to the tip.
  const Point spine[] = {{cx, 27}, {cx + 4, 31}, {cx, 44}};
  mirroredPolygon(cr, spine, 3, cx);
  verticalGradient(cr, 27, Rgb{1.0, 0.8, 0.2}, 44, Rgb{1.0, 0.45, 0.0});
  fillAndOutline(cr, 1.2);

  // Two slanted, glowing eyes that give it an angry look.
  for (double side : {-1.0, 1.0}) {
    const Point eye[] = {{cx + side * 2, 21}, {cx + side * 11, 15}, {cx + side * 9, 22}, {cx + side * 3, 25}};
    polygon(cr, eye, 4);
    radialGradient(cr, cx + side * 5, 20, 7, Rgb{1.0, 1.0, 0.8}, Rgb{1.0, 0.85, 0.0});
    fillAndOutline(cr, 1.0);
  }
}

// The slow enemy: a round armoured saucer in purple, with a ring of rivets,
// a heavy rim and a green eye in a dome.
void drawSlowEnemy(cairo_t* cr) {
  const double cx = 32, cy = 32;

  // Stubby legs under the rim.
  for (double side : {-1.0, 1.0}) {
    const Point leg[] = {
        {cx + side * 12, 50}, {cx + side * 20, 50}, {cx + side * 17, 61}, {cx + side * 12, 61}};
    polygon(cr, leg, 4);
    setColour(cr, Rgb{0.4, 0.2, 0.55});
    fillAndOutline(cr, 2.0);
  }

  // Armoured shell.
  cairo_arc(cr, cx, cy, 27, 0, 2 * M_PI);
  radialGradient(cr, cx - 8, cy - 10, 38, Rgb{0.85, 0.6, 1.0}, Rgb{0.35, 0.1, 0.55});
  fillAndOutline(cr, 2.5);

  // Plate seam and rivets.
  cairo_arc(cr, cx, cy, 19, 0, 2 * M_PI);
  setColour(cr, OUTLINE, 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  for (int i = 0; i < 8; ++i) {
    double a = i * M_PI / 4 + M_PI / 8;
    cairo_arc(cr, cx + 23 * std::cos(a), cy + 23 * std::sin(a), 1.8, 0, 2 * M_PI);
    setColour(cr, Rgb{0.95, 0.85, 1.0});
    fillAndOutline(cr, 0.8);
  }

  // Dome with a green eye.
  cairo_arc(cr, cx, cy, 12, 0, 2 * M_PI);
  radialGradient(cr, cx - 3, cy - 4, 15, Rgb{0.8, 1.0, 0.55}, Rgb{0.15, 0.6, 0.1});
  fillAndOutline(cr, 2.0);
  cairo_arc(cr, cx, cy + 1, 5, 0, 2 * M_PI);
  setColour(cr, OUTLINE);
  cairo_fill(cr);
  cairo_arc(cr, cx - 2, cy - 1, 1.7, 0, 2 * M_PI);
  setColour(cr, Rgb{1, 1, 1});
  cairo_fill(cr);
}

// Draws one sprite on a transparent surface of the given size and writes it.
bool writeSprite(const std::string& path, int width, int height, void (*draw)(cairo_t*)) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) std::fprintf(stderr, "draw-sprites: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw-sprites OUTDIR\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  bool ok = writeSprite(dir + "plan.png", 60, 60, drawShip);
  ok = writeSprite(dir + "子弹.png", 10, 24, drawBullet) && ok;
  ok = writeSprite(dir + "guai1.png", 52, 52, drawFastEnemy) && ok;
  ok = writeSprite(dir + "guai2.png", 64, 64, drawSlowEnemy) && ok;
  return ok ? 0 : 1;
}
