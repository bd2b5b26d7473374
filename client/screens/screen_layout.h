// Where the account screens' pictures put their parchment panel, shared by the program that paints
// the pictures and by the windows that lay their controls over them.
#pragma once

#include <QRect>
#include <QSize>
#include <array>

inline constexpr QSize AccountScreenSize(500, 360);
inline constexpr QRect AccountScreenPanel(90, 28, 320, 304);
inline constexpr int AccountHeadingTop = 40;    // the heading label's top inside the window
inline constexpr int AccountHeadingRuleY = 80;  // the gold rule under the heading
inline constexpr QSize StatusScreenSize(460, 110);
inline constexpr QRect StatusScreenPanel(50, 18, 360, 74);

struct ScreenArt {
    const char* FileName;  // under the client's gfx folder
    QSize Size;
    QRect Panel;
    int HeadingRuleY;  // 0: no rule
    unsigned Seed;
};

inline constexpr const char* MainMenuArt = "screen_mainmenu.png";
inline constexpr const char* LoginArt = "screen_login.png";
inline constexpr const char* NewAccountArt = "screen_newaccount.png";
inline constexpr const char* DeleteAccountArt = "screen_deleteaccount.png";
inline constexpr const char* CreditsArt = "screen_credits.png";
inline constexpr const char* CharsArt = "screen_chars.png";
inline constexpr const char* NewCharArt = "screen_newchar.png";
inline constexpr const char* StatusArt = "screen_status.png";

inline constexpr std::array<ScreenArt, 8> ScreenArts{{
    {MainMenuArt, AccountScreenSize, AccountScreenPanel, AccountHeadingRuleY, 7001},
    {LoginArt, AccountScreenSize, AccountScreenPanel, AccountHeadingRuleY, 7002},
    {NewAccountArt, AccountScreenSize, AccountScreenPanel, AccountHeadingRuleY, 7003},
    {DeleteAccountArt, AccountScreenSize, AccountScreenPanel, AccountHeadingRuleY, 7004},
    {CreditsArt, AccountScreenSize, AccountScreenPanel, AccountHeadingRuleY, 7005},
    {CharsArt, AccountScreenSize, AccountScreenPanel, AccountHeadingRuleY, 7006},
    {NewCharArt, AccountScreenSize, AccountScreenPanel, AccountHeadingRuleY, 7007},
    {StatusArt, StatusScreenSize, StatusScreenPanel, 0, 7008},
}};
