#pragma once
// The start-password dialog. Shown at start-up when "User"/"Passw" is set;
// ok() tells whether the typed password was confirmed.

#include <QtWidgets/QDialog>

class QLineEdit;

namespace shell {

class FrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit FrmLogin(QWidget *parent = nullptr);
    bool ok() const { return m_ok; }
    QLineEdit *passwordEdit() const { return m_edit; }

    // Shows the dialog modally; true when the password was confirmed.
    static bool run();

public slots:
    void confirm();   // OK
    void help();      // "Помощь" and F1

protected:
    void reject() override;

private:
    QLineEdit *m_edit;
    bool m_ok = false;
};

}  // namespace shell
