// The editors' tests share the client tests' application object.
#include "client/game/test_application.cpp"  // NOLINT: one definition for both test programs
