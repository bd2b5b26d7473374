// The game window's layout.
#include "client/view/game_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>

#include "client/client_startup.h"
#include "client/editors/map_editor.h"
#include "client/input/chat_line.h"
#include "client/input/keyboard_input.h"
#include "client/input/player_actions.h"
#include "client/view/chat_log.h"
#include "client/view/game_panels.h"
#include "common/game_constants.h"

namespace {

constexpr QSize GameWindowSize(GameWindowWidth, 529);
constexpr QRect ViewPlace(8, 8, 512, 384);
constexpr QRect ChatLinePlace(8, 400, 513, 16);
constexpr QRect ChatLogPlace(8, 416, 513, 105);
constexpr QRect SideBarPlace(528, 8, 132, 387);
constexpr QRect InventoryPlace(16, 184, 169, 195);
constexpr QRect SpellsPlace(192, 200, 169, 179);
constexpr int ListInset = 4;        // between a panel's edge and its list
constexpr int ListFontPixels = 11;  // "<free inventory slot>" fits the list at this size

QWidget* AddPanel(QWidget* parent, const char* name, QRect where, const QColor& colour) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(where);
    // A child widget lets its parent show through unless it fills its own background, so the
    // palette colour below depends on this.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
    return panel;
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, QRect where,
                 const char* style) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(where);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

// A floating panel with its heading and list: black list, blue bold lines. The blue is the chat
// log's light blue, which reads on black where the palette's pure blue does not. The font is
// small enough that the lines of a free slot and most items fit the list's width; a longer line
// wraps onto a second row rather than running under a scroll bar.
QListWidget* AddListPanel(QWidget* panel, const char* listName, const char* heading) {
    AddLabel(panel, "", QString::fromLatin1(heading), QRect(0, 2, panel->width(), 18),
             "font-weight: bold; qproperty-alignment: AlignCenter;");
    auto* list = new QListWidget(panel);
    list->setObjectName(QString::fromLatin1(listName));
    list->setGeometry(ListInset, 22, panel->width() - 2 * ListInset, panel->height() - 50);
    // The palette, not a style sheet, so that the scroll bar keeps the style's own look.
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, QColor(ChatLogBackground));
    palette.setColor(QPalette::Text, ChatLogColor(ColorLightBlue));
    list->setPalette(palette);
    QFont font = list->font();
    font.setBold(true);
    font.setPixelSize(ListFontPixels);
    list->setFont(font);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setWordWrap(true);
    panel->hide();
    return list;
}

}  // namespace

GameWindow::GameWindow() {
    setObjectName(QStringLiteral("frmVelmar"));
    setWindowTitle(QString::fromLatin1(ProductName));
    setFixedSize(GameWindowSize);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    picScreen = new GameView(this);
    picScreen->setGeometry(ViewPlace);
    const auto paint = [](Qt::MouseButtons buttons, QPoint at) {
        PaintMapCell(buttons, at.x(), at.y());
    };
    connect(picScreen, &GameView::MouseDown, this, paint);
    connect(picScreen, &GameView::MouseMoved, this, paint);
    // After the painting: a press searches the cell too.
    connect(picScreen, &GameView::MouseDown, this, [this](Qt::MouseButtons button, QPoint at) {
        OnViewMouseDown(*picScreen, button, at);
    });
    txtMyChat = new QLineEdit(this);
    txtMyChat->setObjectName(QStringLiteral("txtMyChat"));
    txtMyChat->setGeometry(ChatLinePlace);
    txtMyChat->setStyleSheet(QStringLiteral("font-size: 10px;"));
    KeepOnlyChatCharacters(*txtMyChat);
    txtChat = new QTextEdit(this);
    txtChat->setObjectName(QStringLiteral("txtChat"));
    txtChat->setGeometry(ChatLogPlace);
    txtChat->setReadOnly(true);
    StyleChatLog(*txtChat);

    picGUI = AddPanel(this, "picGUI", SideBarPlace, QColor(232, 222, 196));
    lblName = AddLabel(picGUI, "lblName", QStringLiteral("Velmar"), QRect(0, 8, 132, 20),
                       "font-weight: bold; qproperty-alignment: AlignCenter;");
    const auto addVital = [&](int row, const char* caption, const char* name, const char* colour) {
        const int y = 40 + 20 * row;
        AddLabel(picGUI, "", QString::fromLatin1(caption), QRect(12, y, 30, 18), "");
        return AddLabel(picGUI, name, QStringLiteral("0%"), QRect(44, y, 80, 18), colour);
    };
    lblHP = addVital(0, "HP:", "lblHP", "color: rgb(192, 0, 0);");
    lblMP = addVital(1, "MP:", "lblMP", "color: rgb(0, 0, 128);");
    lblSP = addVital(2, "SP:", "lblSP", "color: rgb(192, 192, 0);");

    picInv = AddPanel(picScreen, "picInv", InventoryPlace, QColor(232, 222, 196));
    lstInv = AddListPanel(picInv, "lstInv", "Inventory");
    picPlayerSpells = AddPanel(picScreen, "picPlayerSpells", SpellsPlace, QColor(232, 222, 196));
    lstSpells = AddListPanel(picPlayerSpells, "lstSpells", "Spells");
    AddGamePanels(*this);

    QApplication::instance()->installEventFilter(new GameKeyPreview(this, txtMyChat));
}

void GameWindow::closeEvent(QCloseEvent* event) {
    // An ignored close event leaves the window open, so ShutdownClient decides how the client
    // ends.
    event->ignore();
    ShutdownClient();
}
