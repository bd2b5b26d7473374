// Message boxes.
#include "client/view/message_boxes.h"

#include <QMessageBox>

#include "client/view/widget_text.h"
#include "common/game_constants.h"

namespace {

QMessageBox::StandardButton RunBox(std::string_view text, QMessageBox::StandardButtons buttons) {
#ifdef VELMAR_FUZZ_UNSHOWN_BOXES
    // The fuzz build answers every box as a player who closes it would, without building it: a
    // box's widgets and its own event loop were most of an input that shows one.
    static_cast<void>(WidgetText(text));
    static_cast<void>(buttons);
    return QMessageBox::NoButton;
#else
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(ProductName), WidgetText(text),
                    buttons);
    return static_cast<QMessageBox::StandardButton>(box.exec());
#endif
}

}  // namespace

void ShowMessageBox(std::string_view text) {
    RunBox(text, QMessageBox::Ok);
}

bool AskYesNo(std::string_view question) {
    return RunBox(question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
