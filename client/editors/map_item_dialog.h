// frmMapItem: the item and amount that painted item cells place.
#pragma once

#include <QDialog>

class MapItemDialog : public QDialog {
    Q_OBJECT

  public:
    explicit MapItemDialog(QWidget* parent);
    // Ok: stores the item bar and the value bar.
    void accept() override;
};
