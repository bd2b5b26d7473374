// frmDebug: lists every server message the client handles, when it runs with -debug.
#pragma once

#include <QWidget>

class QPlainTextEdit;

class DebugWindow : public QWidget {
    Q_OBJECT

  public:
    DebugWindow();

    QPlainTextEdit* txtDebug;
};

// The one DebugWindow, made the first time it is asked for (client/client_windows.h).
DebugWindow& frmDebug();
