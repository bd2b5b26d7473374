// Handlers of the account stage's messages.
#include "client/messages/account_messages.h"

#include <QComboBox>
#include <QListWidget>
#include <optional>
#include <string>
#include <vector>

#include "client/client_startup.h"
#include "client/screens/account_actions.h"
#include "client/screens/chars_window.h"
#include "client/screens/main_menu_window.h"
#include "client/screens/new_char_window.h"
#include "client/screens/status_window.h"
#include "client/view/frame_loop.h"
#include "client/view/message_boxes.h"
#include "client/view/widget_text.h"
#include "client/world/client_tables.h"
#include "common/fixed_text.h"
#include "common/game_constants.h"

namespace {

// Shown by HandleAllChars in place of a character whose name is blank.
constexpr char FreeCharSlotLine[] = "Free Character Slot";
constexpr char ReceivingGameDataText[] = "Receiving game data...";
// One name, three Long values and four Byte values. It must match the reads at k to k + 7 in
// ReadClassList.
constexpr int FieldsPerClass = 8;

// Reads the class list of "newcharclasses" and "classesdata"; empty when it is malformed.
std::optional<std::vector<ClassEntry>> ReadClassList(const MessageFields& fields) {
    FieldReader reader(fields);
    // Field 1 is the highest class number, not the count: a 3 announces four classes, 0 to 3,
    // hence the extra entry below.
    const int maxClasses = reader.Number<Byte>(1);
    std::vector<ClassEntry> classes(static_cast<std::size_t>(maxClasses) + 1);
    // Stops at the first bad field, so a message shorter than its announced list ends the loop
    // early.
    for (int i = 0; i <= maxClasses && reader.Ok(); ++i) {
        // Class 0 starts at field 2 and fills 2 to 9; class 1 starts at 2 + 8 = 10.
        const std::size_t k = 2 + static_cast<std::size_t>(FieldsPerClass * i);
        ClassEntry& entry = classes[static_cast<std::size_t>(i)];
        entry.Name = reader.Text(k);
        entry.HP = reader.Number<Long>(k + 1);
        entry.MP = reader.Number<Long>(k + 2);
        entry.SP = reader.Number<Long>(k + 3);
        entry.STR = reader.Number<Byte>(k + 4);
        entry.DEF = reader.Number<Byte>(k + 5);
        entry.SPEED = reader.Number<Byte>(k + 6);
        entry.MAGI = reader.Number<Byte>(k + 7);
    }
    if (!reader.Ok()) {
        return std::nullopt;
    }
    return classes;
}

// Makes Classes the list read, entries 0 to MaxClasses; false for a malformed list.
bool StoreClassList(const MessageFields& fields) {
    // The list is read completely before the globals change, so a malformed message leaves the
    // former classes in place.
    std::optional<std::vector<ClassEntry>> classes = ReadClassList(fields);
    if (!classes) {
        return false;
    }
    MaxClasses = static_cast<Byte>(classes->size() - 1);
    Classes.Resize(MaxClasses);
    for (int i = 0; i <= MaxClasses; ++i) {
        Classes[i] = (*classes)[static_cast<std::size_t>(i)];
    }
    return true;
}

}  // namespace

void HandleAlertMsg(const MessageFields& fields) {
    FieldReader reader(fields);
    const std::string text = reader.Text(1);
    if (!reader.Ok()) {
        return;
    }
    // The menu is already showing when the message box opens, so the user returns to it after
    // closing the box.
    frmSendGetData().hide();
    frmMainMenu().show();
    ShowMessageBox(text);
}

void HandleAllChars(const MessageFields& fields) {
    FieldReader reader(fields);
    std::vector<std::string> lines;
    for (int slot = 0; slot < CharsPerAccount; ++slot) {
        // Three fields for each slot: slot 0 uses 1 to 3, slot 1 uses 4 to 6.
        const std::size_t k = 1 + 3 * static_cast<std::size_t>(slot);
        const std::string name = reader.Text(k);
        const std::string className = reader.Text(k + 1);
        const Long level = reader.Number<Long>(k + 2);
        // Name "Ann", level 3 and class "Mage" give "Ann a level 3 Mage".
        lines.push_back(TrimBlanks(name).empty()
                            ? std::string(FreeCharSlotLine)
                            : name + " a level " + std::to_string(level) + " " + className);
    }
    // Checked before any window is touched, so a bad message changes nothing on screen.
    if (!reader.Ok()) {
        return;
    }
    CharsWindow& screen = frmChars();
    screen.ShowWindow();
    frmSendGetData().hide();
    screen.lstChars->clear();
    for (const std::string& line : lines) {
        screen.lstChars->addItem(WidgetText(line));
    }
    screen.lstChars->setCurrentRow(0);
}

void HandleLoginOk(const MessageFields& fields) {
    FieldReader reader(fields);
    // Accepts 1 to SlotCount only, because the request senders later use this number as an index
    // into KnownPlayers.
    const Long playerIndex = reader.Index<Long>(1, 1, SlotCount);
    if (!reader.Ok()) {
        return;
    }
    LocalPlayerIndex = playerIndex;
    frmSendGetData().ShowWindow();
    frmChars().hide();
    ShowStatusText(ReceivingGameDataText);
}

void HandleNewCharClasses(const MessageFields& fields) {
    if (!StoreClassList(fields)) {
        return;
    }
    NewCharWindow& screen = frmNewChar();
    screen.ShowWindow();
    frmSendGetData().hide();
    screen.cmbClass->clear();
    // Rows are added in class order from 0, so a row's position equals its class number.
    for (int i = 0; i <= MaxClasses; ++i) {
        screen.cmbClass->addItem(WidgetText(Classes[i].Name.Trimmed()));
    }
    screen.cmbClass->setCurrentIndex(0);
    // Class 0 is present even in the shortest valid list, so the first row has values to show.
    ShowClassValues(0);
}

// The result can be ignored: a malformed list leaves Classes as it was, and no window depends on
// it here.
void HandleClassesData(const MessageFields& fields) {
    StoreClassList(fields);
}

void HandleInGame(const MessageFields&) {
    // The flag is set and the game screen entered before the frame loop starts.
    GameRunning = true;
    EnterGameScreen();
    RunFrameLoop();
}
