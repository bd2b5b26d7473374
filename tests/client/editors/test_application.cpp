// The application object the editor tests need, made as for the game tests.
#include "client/game/test_application.cpp"  // NOLINT: one definition shared by both test programs
