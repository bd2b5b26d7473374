// The new character screen.
#include "client/screens/new_char_window.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include "client/screens/account_actions.h"
#include "client/screens/screen_layout.h"
#include "client/view/click_label.h"

namespace {

// Builds the new character screen: a name box, a class list and the labels with the chosen class's
// values. A running y places the rows from the top, and the buttons hang from the panel's bottom
// edge. Choosing a class calls OnNewCharClassClick, which writes the values into the labels made
// here.
constexpr int RowHeight = 24;
constexpr int ValueHeight = 20;

}  // namespace

NewCharWindow::NewCharWindow()
    : AccountWindow("frmNewChar", "Velmar Engine (New Character)", NewCharArt, AccountScreenSize) {
    AddHeading("New Character");
    const int left = AccountScreenPanel.left() + 20;
    const int width = AccountScreenPanel.width() - 40;
    const int captionWidth = 60;
    int y = AccountHeadingRuleY + 14;
    AddCaption("Name", QRect(left, y, captionWidth, RowHeight));
    txtName = AddTextBox("txtName", QRect(left + captionWidth, y, width - captionWidth, RowHeight));
    y += RowHeight + 10;
    AddCaption("Class", QRect(left, y, captionWidth, RowHeight));
    cmbClass = new QComboBox(this);
    cmbClass->setObjectName(QStringLiteral("cmbClass"));
    cmbClass->setGeometry(left + captionWidth, y, width - captionWidth, RowHeight);
    // The list is still empty, so nothing fires while the value labels do not exist yet. Later the
    // first item added moves the index from -1 to 0, which fills the labels without a click.
    connect(cmbClass, &QComboBox::currentIndexChanged, &OnNewCharClassClick);
    y += RowHeight + 14;

    // The vitals in three columns, the stats in four, each value under its caption.
    const auto addColumns = [&](std::initializer_list<std::pair<const char*, QLabel**>> columns) {
        // Whole pixels only: a width of 200 gives three columns of 66, with 2 pixels left over on
        // the right, or four of 50.
        const int columnWidth = width / static_cast<int>(columns.size());
        int x = left;
        for (const auto& [caption, value] : columns) {
            // The caption also names the value label below it, so "HP" yields lblHP; the pointer's
            // address in the list lets the loop set the matching member.
            AddCaption(caption, QRect(x, y, columnWidth, ValueHeight), Qt::AlignHCenter);
            *value = AddValueLabel((QByteArrayLiteral("lbl") + caption).constData(), "0",
                                   QRect(x, y + ValueHeight, columnWidth, ValueHeight));
            x += columnWidth;
        }
        // y is captured by reference, so each call moves the next row down by 48 pixels.
        y += 2 * ValueHeight + 8;
    };
    addColumns({{"HP", &lblHP}, {"MP", &lblMP}, {"SP", &lblSP}});
    addColumns({{"STR", &lblSTR}, {"DEF", &lblDEF}, {"SPEED", &lblSPEED}, {"MAGI", &lblMAGI}});

    // The sex choice stays hidden: every new character is male.
    QLabel* sexCaption = AddCaption("Sex", QRect(left, y, captionWidth, RowHeight));
    optMale = new QRadioButton(QStringLiteral("Male"), this);
    optMale->setObjectName(QStringLiteral("optMale"));
    optMale->setGeometry(left + captionWidth, y, 80, RowHeight);
    // SendFromScreen reads this button to decide the sex it sends, so the default must be set
    // although the player never sees it.
    optMale->setChecked(true);
    optFemale = new QRadioButton(QStringLiteral("Female"), this);
    optFemale->setObjectName(QStringLiteral("optFemale"));
    optFemale->setGeometry(left + captionWidth + 90, y, 80, RowHeight);
    // Controls hidden explicitly stay hidden when their window is shown.
    sexCaption->hide();
    optMale->hide();
    optFemale->hide();

    const int buttonTop = AccountScreenPanel.bottom() - 50;
    const int half = width / 2;
    connect(AddButton("lblAddChar", "Add Char", QRect(left, buttonTop, half, 30)),
            &ClickLabel::clicked, &OnNewCharAddChar);
    connect(AddButton("lblCancel", "Cancel", QRect(left + half, buttonTop, half, 30)),
            &ClickLabel::clicked, &OnNewCharCancel);
}
