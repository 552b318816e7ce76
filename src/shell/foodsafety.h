#pragma once
// The food-safety (HACCP) commands: access to the rooms, the equipment and
// the list of technological equipment of the rooms (kind 65, which opens
// from here only).

#include <QtWidgets/QDialog>

namespace shell {

class FoodSafetyDialog : public QDialog {
    Q_OBJECT
public:
    explicit FoodSafetyDialog(QWidget *parent = nullptr);

public slots:
    void openRooms();           // kind 64
    void openEquipment();       // kind 66
    void openRoomEquipment();   // kind 65 "Перечень тех.оборудования"
};

}  // namespace shell
