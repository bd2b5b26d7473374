// The account screens' common window: picture, captions, buttons and boxes.
#include "client/screens/account_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <filesystem>
#include <string>

#include "client/client_startup.h"
#include "client/screens/screen_layout.h"
#include "client/view/click_label.h"
#include "common/program_folder.h"

namespace {

// Ink on parchment: the one look of every account screen.
constexpr char ScreenStyle[] = R"(
QLabel { color: #3b2a14; font-family: "DejaVu Serif", serif; font-size: 13px; }
QLabel[heading="true"] { color: #4a2a08; font-size: 22px; font-weight: bold; }
ClickLabel { color: #6b2e08; font-size: 15px; font-weight: bold; }
ClickLabel:hover { color: #b8561a; }
QLineEdit, QComboBox, QListWidget {
    background: #fbf5e4; color: #2a1c08; border: 1px solid #8a6a34; border-radius: 3px;
    font-family: "DejaVu Serif", serif; font-size: 13px; selection-background-color: #8a5a1c;
}
QLineEdit { padding: 1px 4px; lineedit-password-character: 42; }
)";

// Fills the window when its picture could not be loaded, so that the captions still have a
// background.
const QColor MissingPictureColour(30, 24, 60);

// QPixmap reports an unreadable file by being null, not by an error; paintEvent tests for that, so
// a missing picture does not stop the screen from working.
QPixmap LoadScreenPicture(const char* artFile) {
    const std::filesystem::path path = PathInProgramFolder(std::string("gfx/") + artFile);
    return QPixmap(QString::fromStdString(path.string()));
}

}  // namespace

void CentreOnScreen(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Works from the area left free by task bars. With a free area of 1920 by 1040 at the
        // origin, the centre is (959, 519), and a 640 by 480 window goes to (639, 279). Without a
        // primary screen the window stays where it is.
        window.move(screen->availableGeometry().center() -
                    QPoint(window.width() / 2, window.height() / 2));
    }
}

AccountWindow::AccountWindow(const char* objectName, const char* caption, const char* artFile,
                             QSize size)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      background_(LoadScreenPicture(artFile)) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromLatin1(caption));
    setFixedSize(size);
    setStyleSheet(QString::fromLatin1(ScreenStyle));
    // Must follow setFixedSize, because the centring halves the window's current width and height.
    CentreOnScreen(*this);
}

void AccountWindow::ShowWindow() {
    // show() does nothing for a window that is already visible behind others, so it is also raised
    // and activated.
    show();
    raise();
    activateWindow();
}

QLabel* AccountWindow::AddHeading(const char* text) {
    QLabel* heading =
        AddCaption(text,
                   QRect(AccountScreenPanel.left(), AccountHeadingTop, AccountScreenPanel.width(),
                         AccountHeadingRuleY - AccountHeadingTop - 6),
                   Qt::AlignHCenter);
    // Selects the QLabel[heading="true"] rule of ScreenStyle. It is set before the window is first
    // shown, because Qt does not restyle a widget by itself when such a property changes later.
    heading->setProperty("heading", true);
    return heading;
}

QLabel* AccountWindow::AddCaption(const char* text, QRect where, Qt::Alignment alignment) {
    // Headings come through here too, so a screen that adds its heading first has it as Label1 and
    // its first caption as Label2. Value labels and buttons take no number.
    ++captionCount_;
    // The window is the parent and deletes the label with itself, as it does the other controls
    // made here; callers must not delete the returned pointers.
    auto* label = new QLabel(QString::fromLatin1(text), this);
    label->setObjectName(QStringLiteral("Label%1").arg(captionCount_));
    label->setGeometry(where);
    // Vertical centring is added for every caption, so callers pass only the horizontal alignment.
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}

QLabel* AccountWindow::AddValueLabel(const char* name, const char* text, QRect where) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(where);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

ClickLabel* AccountWindow::AddButton(const char* name, const char* caption, QRect where) {
    auto* button = new ClickLabel(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(where);
    button->setAlignment(Qt::AlignCenter);
    return button;
}

QLineEdit* AccountWindow::AddTextBox(const char* name, QRect where, QLineEdit::EchoMode echo) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(where);
    box->setMaxLength(CredentialLength);
    box->setEchoMode(echo);
    return box;
}

// Draws the face of the window; the child controls are painted afterwards and so lie on top of the
// picture.
void AccountWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (background_.isNull()) {
        painter.fillRect(rect(), MissingPictureColour);
    } else {
        painter.drawPixmap(0, 0, background_);
    }
    QWidget::paintEvent(event);
}

void AccountWindow::closeEvent(QCloseEvent* event) {
    // Refusing the event keeps Qt from closing this one window on its own; the whole client is
    // shut down instead.
    event->ignore();
    ShutdownClient();
}
