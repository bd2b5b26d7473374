// What the catalogue editors share: a fixed-border window centred on the screen, rows of labelled
// controls, scroll bars with value labels, number boxes and preview pictures, and Ok and Cancel.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "client/view/widget_text.h"
#include "client/world/client_tables.h"
#include "common/number_text.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;

// A number as a number box or value label shows it: decimal, with one leading blank when it is
// not negative.
QString ValueText(long long value);

// The leading number of a number box brought to the width of T, rounded half to even; empty when
// it does not fit.
template <typename T>
std::optional<T> BoxNumber(const QLineEdit& box) {
    return ReadNumberAs<T>(BoxText(box));
}

class EditorWindow : public QDialog {
  public:
    EditorWindow(const char* objectName, const char* caption);

    // The window's rows, and the rows of a frame made by AddFrame.
    QGridLayout& Rows() { return *rows_; }

    // Each adds one row: a caption on the left, the control on the right.
    QLineEdit* AddBox(QGridLayout& rows, const char* name, const char* caption,
                      bool rightAligned = false);
    QComboBox* AddList(QGridLayout& rows, const char* name, const char* caption);
    // A scroll bar with its value label, which shows the bar's value from now on.
    QScrollBar* AddBar(QGridLayout& rows, const char* name, const char* labelName,
                       const char* caption, int minimum, int maximum);
    // A label showing a text that the editor keeps up to date.
    QLabel* AddNameLabel(QGridLayout& rows, const char* name, const char* caption);
    QCheckBox* AddCheck(QGridLayout& rows, const char* name, const char* caption);
    // A frame spanning the row; frames added with the same row lie on the same place.
    QGroupBox* AddFrame(const char* name, const char* caption, int row, QGridLayout*& frameRows);
    // A black 32 by 32 picture that a timer every 50 ms redraws as draw() says.
    QLabel* AddPreview(QGridLayout& rows, const char* name, const char* timerName,
                       std::function<QImage()> draw);
    // The Ok and Cancel buttons: Ok runs submit, Cancel (and Escape) runs dismiss; both then close
    // the window.
    void AddOkCancel(std::function<void()> submit, std::function<void()> dismiss);

    // Fits the window to its controls and puts it in the middle of the screen.
    void CentreOnScreen();
    // Shows the window modally in the middle of the screen until it closes.
    void RunModal();

    void reject() override;

  private:
    QGridLayout* rows_;
    std::function<void()> dismiss_;
};

// The 32 by 32 picture at (x, y) of a sheet on black; all black when the sheet is not loaded.
QImage SheetCell(const QImage& sheet, int x, int y);

// Sets a scroll bar and refreshes what follows it even when the value stays the same.
void SetBar(QScrollBar& bar, int value);

// True when the entry chosen in the index window names one of the 255 entries of a catalogue; an
// editor opens only then.
inline bool EditedRecordInCatalogue() {
    return EditedRecordIndex >= 1 && EditedRecordIndex <= ItemCount;
}
