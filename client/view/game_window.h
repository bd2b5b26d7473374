// frmVelmar: the game window with the view, the chat log and chat line, the side bar with the
// vitals, and the inventory and spell panels that float over the view.
#pragma once

#include <QWidget>

#include "client/view/game_view.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QTextEdit;

// Width in pixels outside the map editor (10080 twips).
inline constexpr int GameWindowWidth = 672;
// Width in pixels while the map editor panel at the right is open (14175 twips).
inline constexpr int MapEditorWindowWidth = 945;

class GameWindow : public QWidget {
    Q_OBJECT

  public:
    GameWindow();

    GameView* picScreen;  // the 512 by 384 game view
    QLineEdit* txtMyChat;
    QTextEdit* txtChat;  // the coloured chat log
    QWidget* picGUI;
    QLabel* lblName;
    QLabel* lblHP;
    QLabel* lblMP;
    QLabel* lblSP;
    QWidget* picInv;
    QListWidget* lstInv;
    QWidget* picPlayerSpells;
    QListWidget* lstSpells;

  protected:
    void closeEvent(QCloseEvent* event) override;
};

// The one GameWindow, made the first time it is asked for (client/client_windows.h).
GameWindow& frmVelmar();
