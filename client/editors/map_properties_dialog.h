// frmMapProperties: the header of the map being edited (name, neighbours, moral, music, boot
// position, shop and the five NPCs), filled from the current map and stored back into it by Ok.
#pragma once

#include <QDialog>

class MapPropertiesDialog : public QDialog {
    Q_OBJECT

  public:
    explicit MapPropertiesDialog(QWidget* parent);
    // Ok: stores every control into the current map's header. A number box whose leading number
    // does not fit its field leaves that field as it was.
    void accept() override;
};
