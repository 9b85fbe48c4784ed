#pragma once
// The program's messages in the learner's language. Every line the program prints or shows is
// written in English in the source and passed through tr(), which gives it from the catalogue of
// the user's locale (Simplified Chinese under zh_CN or zh_SG), or as it stands. The result is
// UTF-8, for the terminal and message boxes; to draw it on the canvas, turn it into GBK first.
// The message ids must be ASCII: the game's sources are compiled to GBK.

// Reads the locale from the environment (messages and character type only: numbers, times and
// sorting stay in the C locale the game and its recordings rely on) and finds the catalogue.
// Called once at the start of main; without it tr() gives the English.
void init_messages();

const char* tr(const char* english);
// A message with a count: the singular or plural form, as the language has them.
const char* trn(const char* singular, const char* plural, unsigned long count);
