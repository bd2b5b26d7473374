// The shared shape of the catalogue editors.
#include "client/editors/editor_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

// Builds the common frame of the editor dialogs and the rows of controls inside it. The
// constructor sets up an outer column holding a three-column grid; the Add methods append rows to
// that grid, or to the grid of a frame, and AddOkCancel puts the buttons below. Object names are
// set on the controls so that they can be found by name. Edits leave through the submit and
// dismiss functions that the editor hands over.
constexpr int PictureSize = 32;
constexpr int PreviewPeriodMs = 50;

// Qt reports one row even for an empty grid, so without the test the first control would land in
// row 1 and leave row 0 blank.
int NextRow(const QGridLayout& rows) {
    return rows.count() == 0 ? 0 : rows.rowCount();
}

QLabel* Caption(const char* text) {
    return new QLabel(QString::fromLatin1(text));
}

}  // namespace

// The blank stands where a minus sign would: 5 gives " 5", 0 gives " 0" and -5 gives "-5".
QString ValueText(long long value) {
    const QString digits = QString::number(value);
    return value < 0 ? digits : QStringLiteral(" ") + digits;
}

EditorWindow::EditorWindow(const char* objectName, const char* caption)
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      rows_(new QGridLayout) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromLatin1(caption));
    auto* outer = new QVBoxLayout(this);
    // Ties the window's size to what its controls need, so it follows rows added later and the
    // user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addLayout(rows_);
}

QLineEdit* EditorWindow::AddBox(QGridLayout& rows, const char* name, const char* caption,
                                bool rightAligned) {
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    if (rightAligned) {
        box->setAlignment(Qt::AlignRight);
    }
    // Worked out once, before anything is added: the caption already enlarges the grid, so a
    // second call would put the box one row below it.
    const int row = NextRow(rows);
    rows.addWidget(Caption(caption), row, 0);
    // Spans columns 1 and 2, since a scroll bar row keeps its value label in column 2.
    rows.addWidget(box, row, 1, 1, 2);
    return box;
}

QComboBox* EditorWindow::AddList(QGridLayout& rows, const char* name, const char* caption) {
    auto* list = new QComboBox;
    list->setObjectName(QString::fromLatin1(name));
    const int row = NextRow(rows);
    rows.addWidget(Caption(caption), row, 0);
    rows.addWidget(list, row, 1, 1, 2);
    return list;
}

QScrollBar* EditorWindow::AddBar(QGridLayout& rows, const char* name, const char* labelName,
                                 const char* caption, int minimum, int maximum) {
    auto* bar = new QScrollBar(Qt::Horizontal);
    bar->setObjectName(QString::fromLatin1(name));
    // Set before the label reads the value: with a minimum of 1 the bar moves from 0 to 1, and the
    // label starts as " 1".
    bar->setRange(minimum, maximum);
    bar->setMinimumWidth(160);
    auto* value = new QLabel(ValueText(bar->value()));
    value->setObjectName(QString::fromLatin1(labelName));
    value->setMinimumWidth(48);
    connect(bar, &QScrollBar::valueChanged, value,
            [value](int v) { value->setText(ValueText(v)); });
    const int row = NextRow(rows);
    rows.addWidget(Caption(caption), row, 0);
    rows.addWidget(bar, row, 1);
    rows.addWidget(value, row, 2);
    return bar;
}

QLabel* EditorWindow::AddNameLabel(QGridLayout& rows, const char* name, const char* caption) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    const int row = NextRow(rows);
    rows.addWidget(Caption(caption), row, 0);
    rows.addWidget(label, row, 1, 1, 2);
    return label;
}

QCheckBox* EditorWindow::AddCheck(QGridLayout& rows, const char* name, const char* caption) {
    auto* check = new QCheckBox(QString::fromLatin1(caption));
    check->setObjectName(QString::fromLatin1(name));
    rows.addWidget(check, NextRow(rows), 0, 1, 3);
    return check;
}

// The caller gives the row, unlike the other Add methods, so that several frames can share a
// place. The frame's own grid comes back through frameRows, ready to pass to those methods.
QGroupBox* EditorWindow::AddFrame(const char* name, const char* caption, int row,
                                  QGridLayout*& frameRows) {
    auto* frame = new QGroupBox(QString::fromLatin1(caption));
    frame->setObjectName(QString::fromLatin1(name));
    frameRows = new QGridLayout(frame);
    rows_->addWidget(frame, row, 0, 1, 3, Qt::AlignTop);
    return frame;
}

QLabel* EditorWindow::AddPreview(QGridLayout& rows, const char* name, const char* timerName,
                                 std::function<QImage()> draw) {
    auto* picture = new QLabel;
    picture->setObjectName(QString::fromLatin1(name));
    picture->setFixedSize(PictureSize, PictureSize);
    picture->setStyleSheet(QStringLiteral("background: black;"));
    rows.addWidget(picture, NextRow(rows), 1);
    // Belongs to the window and runs until the window is destroyed, hidden or not. Whatever draw
    // refers to must last that long, and it should be quick, as it runs up to 20 times a second on
    // the interface thread.
    auto* timer = new QTimer(this);
    timer->setObjectName(QString::fromLatin1(timerName));
    timer->setInterval(PreviewPeriodMs);
    connect(timer, &QTimer::timeout, picture,
            [picture, draw] { picture->setPixmap(QPixmap::fromImage(draw())); });
    timer->start();
    return picture;
}

void EditorWindow::AddOkCancel(std::function<void()> submit, std::function<void()> dismiss) {
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("Ok"));
    ok->setObjectName(QStringLiteral("cmdOk"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // The cast relies on the constructor having made the outer layout a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    // The window closes whatever submit did, even if it returned early. This path does not run
    // dismiss.
    connect(ok, &QPushButton::clicked, this, [this, submit] {
        submit();
        accept();
    });
    dismiss_ = std::move(dismiss);
    connect(cancel, &QPushButton::clicked, this, &EditorWindow::reject);
}

// Cancel, Escape and closing the visible window all end up here, which is why dismiss hangs on
// this override and not on the button. It runs while the dialog is still open, and is empty if
// AddOkCancel was not called.
void EditorWindow::reject() {
    if (dismiss_) {
        dismiss_();
    }
    QDialog::reject();
}

void EditorWindow::CentreOnScreen() {
    // Must come first, as the position is worked out from the final size.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Subtracts the window's half size from the screen's middle: a 400 by 300 window on a free
        // area of 1920 by 1040 at the origin goes to (959 - 199, 519 - 149), that is (760, 370).
        move(screen->availableGeometry().center() - rect().center());
    }
}

void EditorWindow::RunModal() {
    CentreOnScreen();
    // Blocks the caller but keeps handling events, so preview timers go on running.
    exec();
}

QImage SheetCell(const QImage& sheet, int x, int y) {
    QImage cell(PictureSize, PictureSize, QImage::Format_RGB32);
    // A new image's pixels are undefined, so the fill is needed for a missing sheet and for
    // see-through parts of a cell.
    cell.fill(Qt::black);
    if (!sheet.isNull()) {
        QPainter painter(&cell);
        painter.drawImage(QPoint(0, 0), sheet, QRect(x, y, PictureSize, PictureSize));
    }
    return cell;
}

void SetBar(QScrollBar& bar, int value) {
    bar.setValue(value);
    // setValue signals only a change, so the signal is sent by hand too; when the value does
    // change, the handlers run twice. It carries the value the bar accepted: 300 on a bar ending
    // at 255 sends 255.
    Q_EMIT bar.valueChanged(bar.value());
}
