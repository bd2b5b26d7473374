// The map dialogs' shared controls.
#include "client/editors/map_dialog_parts.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "client/screens/account_window.h"
#include "client/view/widget_text.h"
#include "client/world/client_tables.h"
#include "common/game_constants.h"

// Builds the common parts of the map dialogs at fixed pixel positions. A dialog's constructor
// calls SetUpMapDialog first, because AddOkCancel centres its buttons by the width set here, then
// adds its bars and labels. The controls are children of the dialog and are deleted with it. No
// pointers are kept: the dialogs find their controls again by object name when Ok is pressed, so
// the names given here must match those lookups.
void SetUpMapDialog(QDialog& dialog, const char* caption, QSize size) {
    dialog.setWindowTitle(QString::fromLatin1(caption));
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setModal(true);
    dialog.setFixedSize(size);
    CentreOnScreen(dialog);
}

QLabel* AddDialogLabel(QWidget& parent, const QString& text, QRect where) {
    auto* label = new QLabel(text, &parent);
    label->setGeometry(where);
    return label;
}

QPushButton* AddDialogButton(QDialog& dialog, const char* name, const char* caption, QRect where,
                             bool ok) {
    auto* button = new QPushButton(QString::fromLatin1(caption), &dialog);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(where);
    // Without this a button could become the dialog's default and be clicked by the Enter key.
    button->setAutoDefault(false);
    // Both slots are virtual, so Ok runs the accept override of the derived dialog, which stores
    // the values before closing.
    QObject::connect(button, &QPushButton::clicked, &dialog,
                     ok ? &QDialog::accept : &QDialog::reject);
    return button;
}

void AddOkCancel(QDialog& dialog, int top) {
    // The pair is 180 pixels wide, 80 + 20 + 80, hence half of it is 90. In a dialog 260 wide, Ok
    // starts at 40 and Cancel at 140, which leaves 40 at each side.
    const int left = dialog.width() / 2 - 90;
    AddDialogButton(dialog, "cmdOk", "Ok", QRect(left, top, 80, 26), true);
    AddDialogButton(dialog, "cmdCancel", "Cancel", QRect(left + 100, top, 80, 26), false);
}

QScrollBar* AddValueBar(QWidget& parent, const char* barName, const char* labelName,
                        Qt::Orientation orientation, int minimum, int maximum, int value,
                        QRect barPlace, QRect labelPlace) {
    auto* bar = new QScrollBar(orientation, &parent);
    bar->setObjectName(QString::fromLatin1(barName));
    bar->setGeometry(barPlace);
    bar->setRange(minimum, maximum);
    // Set before the signal is connected, so the label gets its first text from value directly.
    // The value should therefore lie within the range, as the bar would clamp it but the label
    // would not.
    bar->setValue(value);
    auto* label = AddDialogLabel(parent, ValueText(value), labelPlace);
    label->setObjectName(QString::fromLatin1(labelName));
    QObject::connect(bar, &QScrollBar::valueChanged, label,
                     [label](int now) { label->setText(ValueText(now)); });
    return bar;
}

void AddCellBars(QDialog& dialog, int top) {
    AddDialogLabel(dialog, QStringLiteral("X"), QRect(10, top, 40, 20));
    AddValueBar(dialog, "scrlX", "lblX", Qt::Horizontal, 0, MapWidth - 1, 0,
                QRect(60, top, 140, 18), QRect(210, top, 40, 20));
    AddDialogLabel(dialog, QStringLiteral("Y"), QRect(10, top + 30, 40, 20));
    AddValueBar(dialog, "scrlY", "lblY", Qt::Horizontal, 0, MapHeight - 1, 0,
                QRect(60, top + 30, 140, 18), QRect(210, top + 30, 40, 20));
}

// Needs AddCellBars to have run on this dialog, since the lookups are not checked for null.
QPoint ChosenCell(const QDialog& dialog) {
    return {dialog.findChild<QScrollBar*>(QStringLiteral("scrlX"))->value(),
            dialog.findChild<QScrollBar*>(QStringLiteral("scrlY"))->value()};
}

QScrollBar* AddItemChooser(QDialog& dialog) {
    AddDialogLabel(dialog, QStringLiteral("Item"), QRect(10, 10, 50, 20));
    auto* lblName = AddDialogLabel(dialog, QString(), QRect(60, 10, 210, 20));
    lblName->setObjectName(QStringLiteral("lblName"));
    AddDialogLabel(dialog, QStringLiteral("Item"), QRect(10, 40, 50, 20));
    auto* bar = AddValueBar(dialog, "scrlItem", "lblItem", Qt::Horizontal, 1, ItemCount, 1,
                            QRect(60, 40, 150, 18), QRect(220, 40, 50, 20));
    const auto showName = [lblName](int item) {
        lblName->setText(WidgetText(WithoutTrailingBlanks(Items[item].Name.Padded())));
    };
    // The bar already stands at 1 and sends no signal for it, so the first name is set by hand.
    showName(1);
    QObject::connect(bar, &QScrollBar::valueChanged, lblName, showName);
    return bar;
}

// "Key  " has its last non-blank at 2 and gives the first 3 characters; empty or all-blank text
// gives an empty view. The result points into the argument, so it must be used while that text
// still exists.
std::string_view WithoutTrailingBlanks(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

QString CatalogueEntryText(int number, std::string_view paddedName) {
    return QString::number(number) + QStringLiteral(": ") +
           WidgetText(WithoutTrailingBlanks(paddedName));
}
