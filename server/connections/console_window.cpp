// The console window. Every handler is a line or two that calls a routine of a module.
#include "server/connections/console_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <string>

#include "server/connections/console_actions.h"
#include "server/connections/console_log.h"
#include "server/connections/server_startup.h"
#include "server/connections/tray_icon.h"
#include "server/world/slot_accessors.h"
#include "server/world/table_resets.h"

namespace {
// Bytes of the world as the widgets show them.
QString Shown(std::string_view text) {
    // Latin-1 turns each byte into exactly one character, so no byte sequence can fail to convert.
    // The length is passed because a string_view need not end in a zero byte.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The index column is sorted as text, and the leading zeros make that order match the numbers:
// "002" comes before "010", whereas "2" would come after "10".
QString RowNumberText(int slot) {
    return QString::number(slot).rightJustified(3, QLatin1Char('0'));
}
}  // namespace

// Widgets made here without a parent get one when they are added to a layout or a tab, so Qt frees
// them with the window. rows_ has one place more than there are slots, which lets a slot number
// index it directly and leaves place 0 null.
ConsoleWindow::ConsoleWindow(int port)
    : SSTab1(new QTabWidget(this)),
      txtText(new QPlainTextEdit),
      txtChat(new QLineEdit),
      lvwInfo(new QTreeWidget),
      mnuFile(new QMenu("&File", this)),
      mnuShutdown(new QAction("Shutdown", this)),
      mnuExit(new QAction("&Exit", this)),
      mnuDatabase(new QMenu("&Database", this)),
      mnuReloadClasses(new QAction("Reload Classes", this)),
      mnuLog(new QMenu("&Log", this)),
      mnuServerLog(new QAction("Server Log", this)),
      mnuKick(new QMenu("Kick", this)),
      mnuKickPlayer(new QAction("Kick", this)),
      mnuDisconnect(new QAction("Disconnect", this)),
      mnuBan(new QAction("Ban", this)),
      timers_(new ServerTimers(this)),
      port_(port),
      rows_(SlotCount + 1, nullptr) {
    setObjectName("frmServer");
    setWindowTitle("Velmar Engine Server");
    setWindowIcon(ServerIcon());
    // CustomizeWindowHint switches off the default decorations, so only the buttons listed here
    // appear; there is no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(449, 241);

    SSTab1->setObjectName("SSTab1");
    setCentralWidget(SSTab1);
    auto* consoleTab = new QWidget;
    auto* consoleLayout = new QVBoxLayout(consoleTab);
    txtText->setObjectName("txtText");
    txtText->setReadOnly(true);
    txtText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtText->installEventFilter(this);
    txtChat->setObjectName("txtChat");
    consoleLayout->addWidget(txtText);
    consoleLayout->addWidget(txtChat);
    SSTab1->addTab(consoleTab, "Console");

    lvwInfo->setObjectName("lvwInfo");
    lvwInfo->setColumnCount(4);
    lvwInfo->setHeaderLabels({"Index", "IP Address", "Account", "Character"});
    lvwInfo->setRootIsDecorated(false);
    lvwInfo->setContextMenuPolicy(Qt::CustomContextMenu);
    lvwInfo->header()->setSectionsClickable(true);
    SSTab1->addTab(lvwInfo, "Players");
    // One row is made for each slot and stays for the window's life; players coming and going
    // change only its texts. The slot is also stored as data on the row, and rows_ keeps the
    // pointer, so both ways of finding a row still hold after the list is sorted.
    for (int slot = 1; slot <= SlotCount; ++slot) {
        auto* row = new QTreeWidgetItem(lvwInfo, {RowNumberText(slot), "", "", ""});
        row->setData(ColumnIndex, Qt::UserRole, slot);
        rows_[static_cast<std::size_t>(slot)] = row;
    }

    BuildMenus();

    connect(txtChat, &QLineEdit::returnPressed, this, &ConsoleWindow::SendChatLine);
    connect(lvwInfo->header(), &QHeaderView::sectionClicked, this, &ConsoleWindow::SortPlayerList);
    connect(lvwInfo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mnuKick->popup(lvwInfo->viewport()->mapToGlobal(at)); });

    // Installed last, when the widgets and rows the callbacks touch exist. From here on a line
    // logged anywhere in the server also lands in the text box.
    SetConsoleLineSink([this](std::string_view line) { AppendConsoleText(line); });
    SetCaptionRefresher([this] { RefreshCaption(); });
    SetSlotRowClearer([this](int slot) { ClearPlayerRow(slot); });
    SetPlayerRowWriter([this](int slot, const PlayerRow& row) { FillPlayerRow(slot, row); });
}

// The callbacks hold this window's pointer, so they are emptied before it goes; a line logged
// afterwards would otherwise call into a destroyed object. Standard output goes on as before.
ConsoleWindow::~ConsoleWindow() {
    SetConsoleLineSink({});
    SetCaptionRefresher({});
    SetSlotRowClearer({});
    SetPlayerRowWriter({});
}

void ConsoleWindow::BuildMenus() {
    const std::pair<QObject*, const char*> names[] = {
        {mnuFile, "mnuFile"},
        {mnuShutdown, "mnuShutdown"},
        {mnuExit, "mnuExit"},
        {mnuDatabase, "mnuDatabase"},
        {mnuReloadClasses, "mnuReloadClasses"},
        {mnuLog, "mnuLog"},
        {mnuServerLog, "mnuServerLog"},
        {mnuKick, "mnuKick"},
        {mnuKickPlayer, "mnuKickPlayer"},
        {mnuDisconnect, "mnuDisconnect"},
        {mnuBan, "mnuBan"},
    };
    // The object names are what findChild and style sheets look widgets and actions up by.
    for (const auto& [object, name] : names) {
        object->setObjectName(name);
    }
    menuBar()->addMenu(mnuFile);
    mnuFile->addAction(mnuShutdown);
    mnuFile->addAction(mnuExit);
    menuBar()->addMenu(mnuDatabase);
    mnuDatabase->addAction(mnuReloadClasses);
    menuBar()->addMenu(mnuLog);
    mnuLog->addAction(mnuServerLog);
    mnuServerLog->setCheckable(true);
    mnuServerLog->setChecked(false);
    // This menu is not put on the menu bar; it opens only as the pop-up on a right click in the
    // player list.
    mnuKick->addAction(mnuKickPlayer);
    mnuKick->addAction(mnuDisconnect);
    mnuKick->addAction(mnuBan);

    connect(mnuShutdown, &QAction::triggered, this, [this] { timers_->StartShutdownCountdown(); });
    connect(mnuExit, &QAction::triggered, this, [] { RunShutdown(); });
    // The load runs on the window's own thread, so its progress callback handles waiting events to
    // keep the window painting and answering. Other handlers can therefore run in the middle of a
    // reload.
    connect(mnuReloadClasses, &QAction::triggered, this,
            [] { ReloadClassesFromConsole([] { QCoreApplication::processEvents(); }); });
    // The signal is toggled, not triggered, so the switch follows the check mark however that is
    // changed.
    connect(mnuServerLog, &QAction::toggled, this, [](bool on) { SetServerLogOn(on); });
    connect(mnuKickPlayer, &QAction::triggered, this,
            [this] { KickPlayerInSlot(SelectedPlayerSlot()); });
    connect(mnuDisconnect, &QAction::triggered, this,
            [this] { DisconnectPlayerInSlot(SelectedPlayerSlot()); });
    connect(mnuBan, &QAction::triggered, this, [this] { BanPlayerInSlot(SelectedPlayerSlot()); });
}

void ConsoleWindow::AppendConsoleText(std::string_view text) {
    // A cursor of its own puts the text at the end of the document, wherever the box's visible
    // cursor stands.
    QTextCursor cursor(txtText->document());
    cursor.movePosition(QTextCursor::End);
    // The line break stands before each line, so the box begins with an empty line.
    cursor.insertText(QStringLiteral("\n") + Shown(text));
    // Counts appended lines, not the lines in the box. The line that reaches the limit is cleared
    // together with the rest: with a limit of 3, the third append leaves the box empty and the
    // count starts again at 0. The text is still on standard output.
    if (++consoleAppendCount_ >= ConsoleClearAfterLines) {
        txtText->clear();
        consoleAppendCount_ = 0;
    }
    txtText->moveCursor(QTextCursor::End);
    txtText->ensureCursorVisible();
}

// Address and player count are looked up anew on each call, so the caption is right only as of the
// last refresh; whoever changes the count has to ask for one.
void ConsoleWindow::RefreshCaption() {
    setWindowTitle(Shown(ServerCaption(ConsoleLocalAddress(), port_, CountPlayersInGame())));
}

// Empties the three texts but keeps the row and its index. The empty character column is also what
// makes SelectedPlayerSlot treat the row as having no player.
void ConsoleWindow::ClearPlayerRow(int slot) {
    FillPlayerRow(slot, PlayerRow{});
}

void ConsoleWindow::FillPlayerRow(int slot, const PlayerRow& row) {
    // Place 0 of rows_ is null and there is nothing past SlotCount, so any other number is ignored
    // here before it is used as an index.
    if (slot < 1 || slot > SlotCount) {
        return;
    }
    QTreeWidgetItem* item = rows_[static_cast<std::size_t>(slot)];
    item->setText(ColumnAddress, Shown(row.address));
    item->setText(ColumnAccount, Shown(row.account));
    item->setText(ColumnCharacter, Shown(row.character));
}

// One order is shared by all columns and flips with every click, so a click on a second column
// also reverses the direction: after an ascending sort by account, a click on the address sorts
// descending.
void ConsoleWindow::SortPlayerList(int column) {
    lastSortOrder_ =
        lastSortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    lvwInfo->sortItems(column, lastSortOrder_);
    lvwInfo->header()->setSortIndicatorShown(true);
    lvwInfo->header()->setSortIndicator(column, lastSortOrder_);
}

// Gives 0 when no row is selected or the row has no character. The slot is read from the row's
// stored data, not from its place in the list, which changes with sorting.
int ConsoleWindow::SelectedPlayerSlot() const {
    const QList<QTreeWidgetItem*> selected = lvwInfo->selectedItems();
    if (selected.isEmpty() || selected.front()->text(ColumnCharacter).isEmpty()) {
        return 0;
    }
    return selected.front()->data(ColumnIndex, Qt::UserRole).toInt();
}

void ConsoleWindow::ShowFromTray() {
    // The minimised state is cleared before the window is shown, so a hide still queued by
    // changeEvent finds the window restored and leaves it visible.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    showNormal();
    raise();
    activateWindow();
}

void ConsoleWindow::SendChatLine() {
    // Latin-1 again gives one byte for each character, the reverse of Shown. The box is emptied
    // only when the text went out, so a blank entry stays in it.
    if (SendConsoleChat(txtChat->text().toLatin1().toStdString())) {
        txtChat->clear();
    }
}

void ConsoleWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && hidesWhenMinimised_) {
        // Hidden from the loop, not inside the state change itself.
        QTimer::singleShot(0, this, [this] {
            // Tested again because the window may have been restored between the state change and
            // this later turn of the loop; hiding it then would take away a window just brought
            // back.
            if (isMinimized()) {
                hide();
            }
        });
    }
}

// Closing the window is the same as choosing Exit: the shutdown runs at once, without the
// countdown that the Shutdown item starts.
void ConsoleWindow::closeEvent(QCloseEvent* event) {
    RunShutdown();
    event->accept();
}

// Passes the focus on to the chat line when the log box receives it, so typing after a click in
// the log still goes to the chat. The event is not swallowed: the base class's answer is returned
// and the box handles it too.
bool ConsoleWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtText && event->type() == QEvent::FocusIn) {
        txtChat->setFocus();
    }
    return QMainWindow::eventFilter(watched, event);
}
