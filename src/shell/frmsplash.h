#pragma once
// The splash window: product name, version and description. It closes
// itself 2000 ms after it is shown, or at any key press.

#include <QtWidgets/QWidget>

class QTimer;

namespace shell {

class FrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit FrmSplash(QWidget *parent = nullptr);
    static constexpr int IntervalMs = 2000;
    // Shows a splash that deletes itself when it closes; repainted at once.
    static FrmSplash *showSplash();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTimer *m_timer;
};

}  // namespace shell
