// One application object for a test program: a QApplication, so that widget tests and socket
// tests can share one executable (a QCoreApplication made first would leave widgets impossible).
// It is never destroyed: a QGuiApplication torn down among the static destructors crashes.
#pragma once

#include <QApplication>
#include <QCoreApplication>

inline void EnsureApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "holdmar_tests";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
        QApplication::setQuitOnLastWindowClosed(false);
    }
}

// A fixture's first member, so that the application exists before any widget member is made.
struct ApplicationFirst {
    ApplicationFirst() { EnsureApplication(); }
};
