// frmMapKey: the key item of painted key cells and whether using it takes it away.
#pragma once

#include <QDialog>

class MapKeyDialog : public QDialog {
    Q_OBJECT

  public:
    explicit MapKeyDialog(QWidget* parent);
    // Ok: stores the item bar, and 1 when the key is taken away on use (else 0).
    void accept() override;
};
