// frmMapWarp: the target map and cell that painted warp cells lead to.
#pragma once

#include <QDialog>

class MapWarpDialog : public QDialog {
    Q_OBJECT

  public:
    explicit MapWarpDialog(QWidget* parent);
    // Ok: stores the map box's leading number and the two bars as the warp target.
    void accept() override;
};
