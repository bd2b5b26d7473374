// What the map editor's dialogs share: the fixed-border modal frame centred on the screen, the
// scroll bar with its value label, captions, buttons and the catalogue entry lines.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>
#include <string_view>

#include "client/editors/editor_window.h"  // ValueText: a value as its label shows it

class QLabel;
class QPushButton;
class QScrollBar;

// The dialog's caption, fixed size and frame (no minimise or maximise), centred on the screen.
void SetUpMapDialog(QDialog& dialog, const char* caption, QSize size);

// A plain caption.
QLabel* AddDialogLabel(QWidget& parent, const QString& text, QRect where);
// A push button of that name; a click runs the dialog's accept (Ok) or reject (Cancel).
QPushButton* AddDialogButton(QDialog& dialog, const char* name, const char* caption, QRect where,
                             bool ok);

// The Ok and Cancel buttons side by side at that height.
void AddOkCancel(QDialog& dialog, int top);

// A scroll bar and the value label beside it, which shows the bar's value from the start and
// follows each change.
QScrollBar* AddValueBar(QWidget& parent, const char* barName, const char* labelName,
                        Qt::Orientation orientation, int minimum, int maximum, int value,
                        QRect barPlace, QRect labelPlace);

// The cell bars "X" (scrlX, 0 to 15) and "Y" (scrlY, 0 to 11) with their labels, both at 0, the
// first at that height.
void AddCellBars(QDialog& dialog, int top);
// The two bars' cell.
QPoint ChosenCell(const QDialog& dialog);

// The item bar 1 to 255 with its value label and the item's name label above it (item 1 at the
// start), as the item and key dialogs show them.
QScrollBar* AddItemChooser(QDialog& dialog);

std::string_view WithoutTrailingBlanks(std::string_view text);
// "i: name" with the name's trailing blanks dropped.
QString CatalogueEntryText(int number, std::string_view paddedName);
