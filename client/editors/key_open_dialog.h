// frmKeyOpen: the key door cell that painted key-open cells open.
#pragma once

#include <QDialog>

class KeyOpenDialog : public QDialog {
    Q_OBJECT

  public:
    explicit KeyOpenDialog(QWidget* parent);
    // Ok: stores the two bars as the door cell.
    void accept() override;
};
