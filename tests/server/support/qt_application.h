// One application object for a test program: a QApplication, so that widget tests and socket
// tests can share one executable. It is made before the first test and goes after the last (a
// QGuiApplication torn down among the static destructors would crash).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

class QtApplicationForTests : public ::testing::Environment {
  public:
    void SetUp() override { EnsureApplication(); }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

    static void EnsureApplication() {
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "holdmar_tests";
            static char* argv[] = {name, nullptr};
            app_ = new QApplication(argc, argv);
            QApplication::setQuitOnLastWindowClosed(false);
        }
    }

  private:
    static inline QApplication* app_ = nullptr;
};

inline ::testing::Environment* const qtApplicationForTests =
    ::testing::AddGlobalTestEnvironment(new QtApplicationForTests);

inline void EnsureApplication() {
    QtApplicationForTests::EnsureApplication();
}

// A fixture's first member, so that the application exists before any widget member is made.
struct ApplicationFirst {
    ApplicationFirst() { EnsureApplication(); }
};
