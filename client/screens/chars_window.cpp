// The character list screen.
#include "client/screens/chars_window.h"

#include <QListWidget>

#include "client/screens/account_actions.h"
#include "client/screens/screen_layout.h"
#include "client/view/click_label.h"

// Builds the character list screen: a list box above four buttons in two columns, each button
// connected to its OnChars function. Choosing a line triggers nothing by itself; the request code
// reads the selection from lstChars once a button is clicked. The list starts empty and has to be
// filled from outside.
CharsWindow::CharsWindow()
    : AccountWindow("frmChars", "Velmar Engine (Characters)", CharsArt, AccountScreenSize) {
    AddHeading("Chars");
    const int left = AccountScreenPanel.left() + 20;
    const int width = AccountScreenPanel.width() - 40;
    const int half = width / 2;
    lstChars = new QListWidget(this);
    lstChars->setObjectName(QStringLiteral("lstChars"));
    lstChars->setGeometry(left, AccountHeadingRuleY + 18, width, 70);
    // In a list only 70 pixels high a horizontal bar would cover lines.
    lstChars->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(AddButton("lblUseChar", "Use Char", QRect(left, 186, half, 30)), &ClickLabel::clicked,
            &OnCharsUseChar);
    connect(AddButton("lblNewChar", "New Char", QRect(left + half, 186, half, 30)),
            &ClickLabel::clicked, &OnCharsNewChar);
    connect(AddButton("lblDeleteChar", "Delete Char", QRect(left, 226, half, 30)),
            &ClickLabel::clicked, &OnCharsDeleteChar);
    connect(AddButton("lblCancel", "Cancel", QRect(left + half, 226, half, 30)),
            &ClickLabel::clicked, &OnCharsCancel);
}
