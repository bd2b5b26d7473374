// The stat training dialog.
#include "client/view/training_dialog.h"

#include <QComboBox>

#include "client/link/request_builders.h"
#include "client/link/server_link.h"
#include "client/view/click_label.h"

// Lets the player pick one of four stats and sends a request with its list position for each click
// on Train. The dialog lives only as long as ShowTrainingDialog's exec, so every opening starts
// again at Strength.
TrainingDialog::TrainingDialog() : GameDialog("frmTraining", "Training", QSize(240, 150)) {
    AddText("Training", QRect(0, 8, 240, 22),
            "font-weight: bold; font-size: 14px; qproperty-alignment: AlignCenter;");
    AddText("What stat would you like to train?", QRect(12, 36, 216, 20));
    cmbStat = new QComboBox(this);
    cmbStat->setObjectName(QStringLiteral("cmbStat"));
    cmbStat->setGeometry(40, 62, 160, 24);
    // The order must match StatKind, because the position itself is sent: Magic is third here and
    // goes out as 2, StatKindMagic.
    cmbStat->addItems({QStringLiteral("Strength"), QStringLiteral("Defense"),
                       QStringLiteral("Magic"), QStringLiteral("Speed")});
    cmbStat->setCurrentIndex(StatKindStrength);
    lblTrain = AddButton("lblTrain", "Train", QRect(30, 106, 80, 24));
    lblCancel = AddButton("lblCancel", "Cancel", QRect(130, 106, 80, 24));
    connect(lblTrain, &ClickLabel::clicked, this,
            [this] { SendToServer(UseStatPointText(cmbStat->currentIndex())); });
    // Rejecting ends exec, and with it ShowTrainingDialog.
    connect(lblCancel, &ClickLabel::clicked, this, &QDialog::reject);
}

void ShowTrainingDialog() {
    TrainingDialog dialog;
    dialog.exec();
}
