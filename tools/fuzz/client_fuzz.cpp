// libFuzzer over the client's handling of whatever a server sends: the bytes are cut into messages
// as the link cuts them and each goes to the client's message dispatcher, on the offscreen
// platform, with every modal window answered as soon as it opens (the fuzz build's message boxes
// answer without being built).
//
// Input: one byte of start, then the bytes the server sends. Start bit 0: the player is in the
// game (as once the client has handled "LOGINOK" for slot 1 and "INGAME"); bit 1: a frame of the
// game view is drawn after the last message; bits 2 to 7: milliseconds passed between two
// messages, in steps of 10.
//
// Checked: no crash, no hang (libFuzzer's timeout), no sanitizer report, and no table indexed
// outside its bounds.
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <typeinfo>

#include "client/client_startup.h"
#include "client/client_windows.h"
#include "client/messages/message_dispatch.h"
#include "client/screens/debug_window.h"
#include "client/view/frame_loop.h"
#include "client/view/game_window.h"
#include "client/world/client_settings.h"
#include "client/world/client_tables.h"
#include "common/bounded_table.h"
#include "common/program_folder.h"
#include "common/ticks.h"
#include "common/wire.h"
#include "tools/fuzz/fuzz_folder.h"

namespace {

std::int32_t fuzzNow = 100000;
int programEnds = 0;

// Every table and value the handlers change, as they stand before any message.
struct ClientState {
    decltype(KnownPlayers) knownPlayers = KnownPlayers;
    ClassTable classes = Classes;
    decltype(Items) items = Items;
    decltype(Npcs) npcs = Npcs;
    decltype(Shops) shops = Shops;
    decltype(Spells) spells = Spells;
    MapRecord currentMap = CurrentMap;
    MapRecord stagingMap = StagingMap;
    decltype(MapItems) mapItems = MapItems;
    decltype(StagingMapItems) stagingMapItems = StagingMapItems;
    decltype(MapNpcs) mapNpcs = MapNpcs;
    decltype(StagingMapNpcs) stagingMapNpcs = StagingMapNpcs;
    decltype(DoorOpened) doorOpened = DoorOpened;
    Long localPlayerIndex = LocalPlayerIndex;
    bool awaitingMap = AwaitingMap;
    std::string chatInput = ChatInput;
    Byte animPhase = AnimPhase;
    Long animToggledAt = AnimToggledAt;
    bool mapEditorActive = MapEditorActive;
    bool itemEditorOpen = ItemEditorOpen;
    bool npcEditorOpen = NpcEditorOpen;
    bool shopEditorOpen = ShopEditorOpen;
    bool spellEditorOpen = SpellEditorOpen;
    Long editedRecordIndex = EditedRecordIndex;
    Long weatherState = WeatherState;
    Long dayPhase = DayPhase;
    Byte maxClasses = MaxClasses;

    void Restore() const {
        KnownPlayers = knownPlayers;
        Classes = classes;
        Items = items;
        Npcs = npcs;
        Shops = shops;
        Spells = spells;
        CurrentMap = currentMap;
        StagingMap = stagingMap;
        MapItems = mapItems;
        StagingMapItems = stagingMapItems;
        MapNpcs = mapNpcs;
        StagingMapNpcs = stagingMapNpcs;
        DoorOpened = doorOpened;
        LocalPlayerIndex = localPlayerIndex;
        AwaitingMap = awaitingMap;
        ChatInput = chatInput;
        AnimPhase = animPhase;
        AnimToggledAt = animToggledAt;
        MapEditorActive = mapEditorActive;
        ItemEditorOpen = itemEditorOpen;
        NpcEditorOpen = npcEditorOpen;
        ShopEditorOpen = shopEditorOpen;
        SpellEditorOpen = spellEditorOpen;
        EditedRecordIndex = editedRecordIndex;
        WeatherState = weatherState;
        DayPhase = dayPhase;
        MaxClasses = maxClasses;
        HeldUp = HeldDown = HeldLeft = HeldRight = HeldShift = HeldCtrl = false;
        GameRunning = false;
    }
};
ClientState* initial = nullptr;  // at the menus
ClientState* inGame = nullptr;   // once "LOGINOK" for slot 1 and "INGAME" have been handled

std::string Message(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces) {
        text += piece;
        text += FieldSeparator;
    }
    return text;
}

// Closes the modal window a handler opened, from inside the window's own event loop.
void AnswerModalWindows() {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        dialog->done(0);
    }
}

// Qt's own widgets are not painted (the fuzzer tests the client, not the toolkit, and their
// painting would cost most of an input); the client's own widgets paint as ever, and the game's
// view is drawn into its back buffer by every frame.
class QtWidgetsUnpainted : public QObject {
  public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Paint || !object->isWidgetType()) {
            return false;
        }
        // The class's mangled name: its length, then the name, for a class outside namespaces.
        const char* name = typeid(*object).name();
        while (*name >= '0' && *name <= '9') {
            ++name;
        }
        return *name == 'Q';
    }
};

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    fuzz_folder::Remove();
    std::abort();
}

void Reset() {
    StopFrameLoop();
    QCoreApplication::processEvents();
    initial->Restore();
    // The client's own windows are kept (making them anew would cost most of an input), hidden,
    // with the logs that grow emptied; the editors' windows are closed, as a player closes them,
    // and go.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog*>(window) != nullptr) {
            window->close();
        } else {
            window->hide();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmVelmar().txtChat->clear();
    frmDebug().txtDebug->clear();
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(PathInProgramFolder("maps"), error)) {
        std::filesystem::remove(entry.path(), error);
    }
}

void Setup() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // The client's folder: the build's bitmaps, a maps folder for the cache, nothing else; and,
    // where the session names none, the toolkit's runtime folder (Qt would make one in the
    // temporary folder and leave it there).
    const std::filesystem::path& folder = fuzz_folder::Make("client_fuzz");
    std::error_code error;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        std::filesystem::create_directories(folder / "runtime", error);
        std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all, error);
        qputenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str());
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "client_fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    QApplication::instance()->installEventFilter(new QtWidgetsUnpainted);

    std::filesystem::create_directory_symlink(std::filesystem::path(VELMAR_CLIENT_FOLDER) / "gfx",
                                              folder / "gfx", error);
    std::filesystem::create_directories(folder / "maps", error);
    SetProgramFolder(folder);
    SetProgramEnd([] { ++programEnds; });
    SetTickSource([] { return fuzzNow; });
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    WebAddress = "www.example.org";

    auto* answerer = new QTimer(QCoreApplication::instance());
    answerer->setInterval(0);
    QObject::connect(answerer, &QTimer::timeout, AnswerModalWindows);
    answerer->start();
    initial = new ClientState;
    // Fonts, sheets and windows are made once, when the game is first shown: here, not in every
    // input that starts in the game.
    DispatchServerMessage(Message({"LOGINOK", "1"}));
    DispatchServerMessage(Message({"INGAME"}));
    RunFrame();
    StopFrameLoop();
    inGame = new ClientState;
    Reset();
}

}  // namespace

// The font library keeps a cache for the program's life.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup();
    if (size < 1) {
        return 0;
    }
    const std::uint8_t start = data[0];
    const std::int32_t stepMs = (start >> 2) * 10;
    fuzzNow = 100000;
    TableMissObserver = [] { Fail("client_fuzz: a table indexed outside its bounds"); };
    if (start & 1) {
        inGame->Restore();
        GameRunning = true;
        frmVelmar().show();
    }
    ReceiveBuffer buffer;
    buffer.Receive(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1),
                   [&](std::string message) {
                       if (!message.empty()) {
                           fuzzNow += stepMs;
                           DispatchServerMessage(message);
                           StopFrameLoop();
                       }
                       return true;
                   });
    if ((start & 2) && GameRunning) {
        RunFrame();
        StopFrameLoop();
    }
    TableMissObserver = nullptr;
    Reset();
    return 0;
}
