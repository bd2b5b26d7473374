// frmServer, the console: the log, the chat line, the list of the 70 slots, the menus and the
// server's timers. Its handlers call the console's actions and the start-up module.
#pragma once

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <string_view>
#include <vector>

#include "common/game_constants.h"
#include "server/connections/player_list.h"
#include "server/connections/server_timers.h"

inline constexpr int ConsoleClearAfterLines = 500;

enum PlayerListColumn : int {
    ColumnIndex = 0,
    ColumnAddress = 1,
    ColumnAccount = 2,
    ColumnCharacter = 3,
};

class ConsoleWindow final : public QMainWindow {
    Q_OBJECT
  public:
    // Makes the 70 rows of the player list, starts the respawn and save timers and takes over the
    // console's hooks (log lines, caption, the rows of the player list) until it goes.
    explicit ConsoleWindow(int port = GamePort);
    ~ConsoleWindow() override;

    // Appends a line after a line break; the 500th line since the box was last emptied empties it.
    void AppendConsoleText(std::string_view text);
    void RefreshCaption();
    void ClearPlayerRow(int slot);
    void FillPlayerRow(int slot, const PlayerRow& row);
    // Sorts by the column, in the other order than the last sort.
    void SortPlayerList(int column);
    // The slot of the selected row; 0 when no row is selected or nobody plays in it.
    int SelectedPlayerSlot() const;
    // Back from the tray: normal size, shown, in front.
    void ShowFromTray();
    // Whether minimising hides the window; only where a tray icon can bring it back.
    void SetHidesWhenMinimised(bool hides) { hidesWhenMinimised_ = hides; }
    ServerTimers* Timers() const { return timers_; }

    QTabWidget* const SSTab1;
    QPlainTextEdit* const txtText;
    QLineEdit* const txtChat;
    QTreeWidget* const lvwInfo;
    QMenu* const mnuFile;
    QAction* const mnuShutdown;
    QAction* const mnuExit;
    QMenu* const mnuDatabase;
    QAction* const mnuReloadClasses;
    QMenu* const mnuLog;
    QAction* const mnuServerLog;
    QMenu* const mnuKick;
    QAction* const mnuKickPlayer;
    QAction* const mnuDisconnect;
    QAction* const mnuBan;

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildMenus();
    void SendChatLine();

    ServerTimers* const timers_;
    const int port_;
    std::vector<QTreeWidgetItem*> rows_;  // by slot; 0 unused
    int consoleAppendCount_ = 0;
    bool hidesWhenMinimised_ = true;
    Qt::SortOrder lastSortOrder_ = Qt::DescendingOrder;
};
