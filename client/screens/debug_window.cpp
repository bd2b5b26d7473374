// The debug window.
#include "client/screens/debug_window.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "client/screens/account_window.h"

namespace {

// Builds a small fixed-size window around one read-only text box, which callers reach through the
// public txtDebug. It derives from QWidget directly and shares only CentreOnScreen with the
// account screens, not their closeEvent that shuts the client down.
constexpr QSize DebugWindowSize(420, 300);

}  // namespace

DebugWindow::DebugWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmDebug"));
    setWindowTitle(QStringLiteral("Velmar Engine (Debug)"));
    setFixedSize(DebugWindowSize);
    txtDebug = new QPlainTextEdit(this);
    txtDebug->setObjectName(QStringLiteral("txtDebug"));
    txtDebug->setReadOnly(true);
    txtDebug->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtDebug);
    CentreOnScreen(*this);
}
