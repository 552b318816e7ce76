#pragma once
// The splash window: product name, version and description. It closes
// itself 2000 ms after it is shown, at any key press, or as soon as a dialog
// of the program shows (the first start's collection chooser, a question),
// which it would cover.

#include <QtWidgets/QWidget>

class QTimer;

namespace shell {

class FrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit FrmSplash(QWidget *parent = nullptr);
    static constexpr int IntervalMs = 2000;
    // Shows a splash centred on the screen that deletes itself when it
    // closes; repainted at once.
    static FrmSplash *showSplash();
    // Brings a splash that is still shown above the windows shown after it
    // (the main window), so it stays in sight until it closes itself.
    static void raiseSplash();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer *m_timer;
};

}  // namespace shell
