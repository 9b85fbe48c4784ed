#include "game.h"

void Game::draw() const {}
