// The side bar's buttons and the floating panels' actions.
#include "client/view/game_panels.h"

#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QTextEdit>

#include "client/client_startup.h"
#include "client/link/request_builders.h"
#include "client/link/server_link.h"
#include "client/view/chat_log.h"
#include "client/view/click_label.h"
#include "client/view/drop_dialog.h"
#include "client/view/game_window.h"
#include "client/view/inventory_list.h"
#include "client/view/training_dialog.h"
#include "client/world/client_tables.h"
#include "client/world/player_accessors.h"
#include "common/game_constants.h"
#include "common/ticks.h"

namespace {

// Builds the side bar's picture buttons and the buttons of the inventory and spell panels, and
// carries out what they do. AddGamePanels connects each button to its action once the window's
// widgets exist. The item and spell actions turn the chosen list line into a slot number, check it
// against the local player's data and then send a request or open a dialog. FocusToView hands the
// keyboard back to the view whenever the chat log or a list gains it.
constexpr int PictureSize = 48;

// The chat log and the lists never keep the focus: it goes back to the view, where the keys
// move the player (a click on a list still chooses its line).
class FocusToView : public QObject {
  public:
    FocusToView(QObject* parent, QWidget* view) : QObject(parent), view_(view) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            view_->setFocus();
        }
        // The event is not swallowed, so the control still handles it as usual.
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* view_;
};

// A square picture with the button's short word over a framed tile of its colour.
QPixmap ButtonPicture(const QString& word, const QColor& colour) {
    QPixmap picture(PictureSize, PictureSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(180), 2));
    painter.setBrush(colour);
    // The inset of 2 keeps the 2 pixel outline inside the picture.
    painter.drawRoundedRect(QRectF(2, 2, PictureSize - 4, PictureSize - 4), 8, 8);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, word);
    return picture;
}

template <typename Action>
ClickLabel* AddPictureButton(QWidget* sideBar, const char* name, const char* tip, const char* word,
                             const QColor& colour, int place, Action action) {
    const QString tipText = QString::fromLatin1(tip);
    auto* button = new ClickLabel(QString(), sideBar);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tipText);
    button->setPixmap(ButtonPicture(QString::fromLatin1(word), colour));
    // Places count from 0 in rows of two: place 3 is column 1, row 1, so x is 14 + 56 = 70 and y
    // is 116 + 60 = 176.
    button->setGeometry(14 + 56 * (place % 2), 116 + 60 * (place / 2), PictureSize, PictureSize);
    QObject::connect(button, &ClickLabel::clicked, button, action);
    return button;
}

template <typename Action>
ClickLabel* AddPanelButton(QWidget* panel, const char* name, const char* caption, QRect where,
                           Action action) {
    auto* button = new ClickLabel(QString::fromLatin1(caption), panel);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(where);
    button->setAlignment(Qt::AlignCenter);
    button->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 10px;"));
    QObject::connect(button, &ClickLabel::clicked, button, action);
    return button;
}

// The chosen line of the list as a slot number from 1, or 0 when no line is chosen.
int ChosenSlot(const QListWidget& list) {
    // currentRow is -1 without a chosen line, which gives the 0.
    return list.currentRow() + 1;
}

// Points into KnownPlayers itself, so changes made through it last. Null until the local player is
// known, so callers test it first.
KnownPlayer* LocalPlayer() {
    if (!LocalPlayerKnown()) {
        return nullptr;
    }
    return &KnownPlayers[LocalPlayerIndex];
}

}  // namespace

void AddGamePanels(GameWindow& window) {
    QWidget* bar = window.picGUI;
    AddPictureButton(bar, "picInventory", "Inventory", "Bag", QColor(150, 100, 40), 0,
                     [] { ShowInventoryPanel(); });
    // The click only asks the server; no panel is opened here.
    AddPictureButton(bar, "picSpells", "Spells", "Magic", QColor(60, 80, 170), 1,
                     [] { SendToServer(SpellsText()); });
    AddPictureButton(bar, "picStats", "Stats", "Stats", QColor(40, 130, 70), 2,
                     [] { SendToServer(GetStatsText()); });
    AddPictureButton(bar, "picTrain", "Train", "Train", QColor(170, 110, 20), 3,
                     [] { ShowTrainingDialog(); });
    AddPictureButton(bar, "picTrade", "Trade", "Shop", QColor(120, 60, 140), 4,
                     [] { SendToServer(TradeText()); });
    AddPictureButton(bar, "picQuit", "Quit", "Quit", QColor(170, 40, 40), 5,
                     [] { ShutdownClient(); });

    QWidget* inv = window.picInv;
    // Taken from the panel's height, so the panel must have its size by now. Buttons 20 tall leave
    // 4 pixels below them.
    const int invRow = inv->height() - 24;
    AddPanelButton(inv, "lblUseItem", "Use Item", QRect(4, invRow, 56, 20),
                   [] { UseChosenItem(); });
    AddPanelButton(inv, "lblDropItem", "Drop Item", QRect(60, invRow, 60, 20),
                   [] { DropChosenItem(); });
    AddPanelButton(inv, "lblCancel", "Cancel", QRect(120, invRow, 46, 20), [inv] { inv->hide(); });

    QWidget* spells = window.picPlayerSpells;
    const int spellsRow = spells->height() - 24;
    AddPanelButton(spells, "lblCast", "Cast", QRect(10, spellsRow, 70, 20),
                   [] { CastChosenSpell(); });
    AddPanelButton(spells, "lblSpellsCancel", "Cancel", QRect(90, spellsRow, 70, 20),
                   [spells] { spells->hide(); });

    // One filter serves all three controls and belongs to the window.
    auto* focus = new FocusToView(&window, window.picScreen);
    for (QWidget* control :
         {static_cast<QWidget*>(window.txtChat), static_cast<QWidget*>(window.lstInv),
          static_cast<QWidget*>(window.lstSpells)}) {
        control->installEventFilter(focus);
    }
}

// Returns 0 for an unknown player or a slot out of range, so callers can pass an unchecked slot
// and need only test the item number.
Byte LocalInventoryItem(int invSlot) {
    const KnownPlayer* player = LocalPlayer();
    if (player == nullptr || invSlot < 1 || invSlot > InventorySize) {
        return 0;
    }
    return player->Inv[invSlot].Num;
}

void ShowInventoryPanel() {
    // Filled before it is shown, so the panel opens with the current items.
    FillInventoryList();
    frmVelmar().picInv->show();
}

void UseChosenItem() {
    // Only a missing choice is stopped here; the request goes out for an empty slot as well.
    if (const int invSlot = ChosenSlot(*frmVelmar().lstInv); invSlot >= 1) {
        RequestItemUse(invSlot);
    }
}

void DropChosenItem() {
    const int invSlot = ChosenSlot(*frmVelmar().lstInv);
    const Byte itemNum = LocalInventoryItem(invSlot);
    // Covers no chosen line as well as an empty slot, since both give item 0, and keeps the index
    // into Items within range.
    if (itemNum < 1 || itemNum > ItemCount) {
        return;
    }
    if (Items[itemNum].Type == ItemTypeCurrency) {
        ShowDropDialog(invSlot);
    } else {
        // Only currency is asked for an amount; any other item goes out with 0.
        RequestItemDrop(invSlot, 0);
    }
}

void CastChosenSpell() {
    const int spellSlot = ChosenSlot(*frmVelmar().lstSpells);
    KnownPlayer* player = LocalPlayer();
    // Must come first: the lines below read through player and index Spell with the slot.
    if (player == nullptr || spellSlot < 1 || spellSlot > SpellSlotCount) {
        return;
    }
    if (player->Spell[spellSlot] == 0) {
        AppendChatLine("No spell here.", ColorLightRed);
        return;
    }
    const std::int32_t now = TickCount();
    // A click during recovery is dropped without a message, and as this is tested before walking,
    // it does not bring up the walking line either.
    if (!PeriodPassed(now, player->LastStrikeAt, CastRecoveryMs)) {
        return;
    }
    if (player->Movement != MovementStanding) {
        AppendChatLine("Cannot cast while walking!", ColorLightRed);
        return;
    }
    SendToServer(CastText(spellSlot));
    // The cast is noted at once, without waiting for an answer. LastStrikeAt takes the same tick
    // that was tested above, so further clicks are dropped until CastRecoveryMs has passed.
    player->Striking = 1;
    player->LastStrikeAt = now;
    player->JustCast = 1;
}
