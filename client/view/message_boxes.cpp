// Message boxes.
#include "client/view/message_boxes.h"

#include <QMessageBox>

#include "client/view/widget_text.h"
#include "common/game_constants.h"

namespace {

QMessageBox::StandardButton RunBox(std::string_view text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(ProductName), WidgetText(text),
                    buttons);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void ShowMessageBox(std::string_view text) {
    RunBox(text, QMessageBox::Ok);
}

bool AskYesNo(std::string_view question) {
    return RunBox(question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
