#pragma once
// Internal to the platform layer: text facts that tests check.
namespace core {
// How many characters of `text` (GBK) no installed font can show in the font in force: they
// would come out as boxes.
int missing_glyphs(const char* text);
}  // namespace core
