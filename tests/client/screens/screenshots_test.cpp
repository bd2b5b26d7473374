// A picture of every screen, filled as a player would see it, written under the build's
// screenshots folder; and a check that the screens show their painted backgrounds.
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>

#include "client/screens/chars_window.h"
#include "client/screens/credits_window.h"
#include "client/screens/debug_window.h"
#include "client/screens/delete_account_window.h"
#include "client/screens/login_window.h"
#include "client/screens/main_menu_window.h"
#include "client/screens/new_account_window.h"
#include "client/screens/new_char_window.h"
#include "client/screens/screen_layout.h"
#include "client/screens/status_window.h"
#include "client/support/screen_fixture.h"
#include "client/view/chat_log.h"
#include "client/view/game_window.h"

namespace {

// Fills the client's windows through typed text and dispatched server messages, photographs them
// and saves the pictures as PNG files. Snap shows, grabs, saves and hides one window; for the
// eight screens with painted art, its image then goes to ExpectShowsPicture, which compares it
// with the art file. The game and debug windows are only pictured. Windows and tables are shared
// globals, so the data must be in place before Snap runs.
QString ScreenshotFolder() {
    return QString::fromStdString((BuildFolder() / "screenshots").string());
}

// The window shows its painted picture: the corners, outside the panel and the controls, match
// the picture file pixel for pixel, and the picture is no flat fill.
void ExpectShowsPicture(const QImage& shot, const char* artFile) {
    const QString path = QString::fromStdString((BuildClientFolder() / "gfx" / artFile).string());
    // Both images are brought to RGB32 so that pixel values compare like with like. A file that
    // cannot be read gives a null image, and the ASSERT then leaves only this helper, so the
    // caller goes on to the next screen.
    const QImage art = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(art.isNull()) << path.toStdString();
    ASSERT_EQ(art.size(), shot.size());
    const QImage seen = shot.convertToFormat(QImage::Format_RGB32);
    const int w = art.width() - 1;
    const int h = art.height() - 1;
    // w and h are the last column and row, so each point lies two pixels in from its edges: in a
    // picture 400 wide, at x 2 and 397.
    for (const QPoint point :
         {QPoint(2, 2), QPoint(w - 2, 2), QPoint(2, h - 2), QPoint(w - 2, h - 2)}) {
        EXPECT_EQ(seen.pixel(point), art.pixel(point))
            << artFile << " at " << point.x() << "," << point.y();
    }
    QSet<QRgb> colours;
    for (int y = 0; y < art.height(); y += 4) {
        for (int x = 0; x < art.width(); x += 4) {
            colours.insert(art.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 30) << artFile;
}

// Shows the window, takes its picture and writes it as <name>.png.
QImage Snap(QWidget& window) {
    // Events are processed between show and grab so that pending layout and painting are done. The
    // file is named after the window's object name, so two windows sharing a name would overwrite
    // each other's picture.
    window.show();
    QApplication::processEvents();
    const QImage image = window.grab().toImage();
    const QString folder = ScreenshotFolder();
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(image.save(QDir(folder).filePath(window.objectName() + QStringLiteral(".png"))))
        << window.objectName().toStdString();
    window.hide();
    return image;
}

TEST_F(ScreenTest, EveryScreenIsPicturedWithItsBackground) {
    ShowStatusText("Connected, sending login information...");
    Type(frmLogin(), "txtName", QStringLiteral("Aldric"));
    Type(frmLogin(), "txtPassword", QStringLiteral("s3cret"));
    Type(frmNewAccount(), "txtName", QStringLiteral("Mira"));
    Type(frmNewAccount(), "txtPassword", QStringLiteral("wolves"));
    // Three groups of three fields; the middle one has an empty name and a 0, so a nameless entry
    // is pictured too.
    Dispatch({"ALLCHARS", "Aldric", "Warrior", "12", "", "Warrior", "0", "Mira Vel", "Mage", "3"});
    Dispatch({"NEWCHARCLASSES", "1", "Warrior", "120", "30", "60", "8", "7", "5", "2", "Mage", "80",
              "160", "40", "3", "4", "6", "11"});
    Type(frmNewChar(), "txtName", QStringLiteral("Tobin"));

    const std::pair<QWidget*, const char*> screens[] = {
        {&frmSendGetData(), StatusArt},
        {&frmMainMenu(), MainMenuArt},
        {&frmLogin(), LoginArt},
        {&frmNewAccount(), NewAccountArt},
        {&frmDeleteAccount(), DeleteAccountArt},
        {&frmCredits(), CreditsArt},
        {&frmChars(), CharsArt},
        {&frmNewChar(), NewCharArt},
    };
    for (const auto& [screen, art] : screens) {
        ExpectShowsPicture(Snap(*screen), art);
    }
}

TEST_F(ScreenTest, GameAndDebugWindowsArePictured) {
    LocalPlayerIndex = 3;
    Dispatch({"PLAYERHP", "120", "90"});
    Dispatch({"PLAYERMP", "30", "12"});
    Dispatch({"PLAYERSP", "60", "60"});
    const std::pair<const char*, int> lines[] = {
        {"Aldric has joined Velmar Engine!", ColorGray},
        {"Welcome to Velmar Engine!  Version 0.0.1", ColorLightBlue},
        {"Type /help for help on commands.  Use arrow keys to move, hold down shift to run, and "
         "use ctrl to attack.",
         ColorCyan},
        {"MOTD: Mind the wolves.", ColorLightCyan},
        {"There are no other players online.", ColorLightMagenta},
    };
    for (const auto& [text, color] : lines) {
        AppendChatLine(text, color);
    }
    Snap(frmVelmar());

    // The switch is set before LOGINOK, and the messages after it must leave text in the debug
    // box. ScreenTest clears CommandLineText before the next case.
    CommandLineText = "-debug";
    Dispatch({"LOGINOK", "3"});
    Dispatch({"PLAYERHP", "120", "90"});
    Dispatch({"INGAME"});
    EXPECT_FALSE(frmDebug().txtDebug->toPlainText().isEmpty());
    Snap(frmDebug());
}

}  // namespace
